// A saved BigNumber as the store may hold it after any damage: the text of
// its mantissa and its units, then the arithmetic and the texts of the game.
#include <cstring>
#include <string>

#include "engine/prefs/Prefs.h"
#include "fuzz/FuzzTargets.h"
#include "game/economy/BigNumber.h"

namespace tovrin::fuzz {

int BigNumber(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  int units = 0;
  std::memcpy(&units, data, 4);
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  auto& store = eng::Prefs::Global();
  store.SetString("NUMBER_KEY_fuzz", text);
  store.SetInt("UNITS_KEY_fuzz", units);

  tovrin::BigNumber saved("_fuzz", 5);
  tovrin::BigNumber a(saved), b(1500.0, 2);
  (void)a.ToString();
  (void)a.ToRoundString();
  (void)a.To3LengthString();
  (void)a.GetUnit();
  (void)(a >= b);
  (void)a.Equals(b);
  (void)a.ExactEquals(b);
  a.Add(b);
  a.Times(1.5);
  a.Times(b);
  a.Times(2.0);  // a mantissa past the double range must not loop
  a.Minus(b);
  b.Minus(saved);
  saved.Add(1);
  (void)saved.ToString();
  return 0;
}

}  // namespace tovrin::fuzz
