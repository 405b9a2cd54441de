/*
 * Feeds raw bytes to the preference parser and aborts when its answer breaks a promise.
 */
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "frontend/headless/PrefSetting.h"
#include "fuzz/FuzzTargets.h"

namespace tovrin::fuzz {

int Pref(const uint8_t* data, size_t size) {
  PrefSetting p;
  std::string why;
  std::string_view spec(reinterpret_cast<const char*>(data), size);
  if (PrefSetting::Parse(spec, p, why)) {
    // An accepted setting must have a key, and a float value must be finite.
    if (p.key.empty() || (p.kind == PrefSetting::Kind::Float && !std::isfinite(p.floatValue))) std::abort();
  } else if (why.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}

}  // namespace tovrin::fuzz
