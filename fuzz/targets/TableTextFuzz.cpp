// The table text parser and every row class: raw rows, then typed rows.
#include <string>

#include "fuzz/FuzzTargets.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefSkin.h"
#include "game/data/RefTask.h"
#include "game/data/RefUnits.h"

namespace tovrin::fuzz {
namespace {
template <class R>
void Rows(const RawTable& raw) {
  RefMap<typename R::KeyType, R> map;
  D2TableMgr::LoadByTable(map, raw);
  for (auto& [key, row] : map) (void)row;
}
}  // namespace

int TableText(const uint8_t* data, size_t size) {
  // The first byte picks the field line (1 to 4), as callers may.
  if (size < 1) return 0;
  int fieldLine = 1 + data[0] % 4;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  RawTable raw = D2TableMgr::LoadTableByText("fuzz", text, fieldLine, fieldLine + 1);
  Rows<RefSkin>(raw);
  Rows<RefUnits>(raw);
  Rows<RefShop>(raw);
  Rows<RefSign>(raw);
  Rows<RefTask>(raw);
  return 0;
}

}  // namespace tovrin::fuzz
