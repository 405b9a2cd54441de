#include <cmath>
#include <cstdlib>
#include <string>

#include "frontend/headless/InputScript.h"
#include "fuzz/FuzzTargets.h"

namespace tovrin::fuzz {

int InputScript(const uint8_t* data, size_t size) {
  std::vector<std::string> errors;
  auto s = tovrin::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), errors);
  double last = 0;
  for (auto& e : s.events) {
    // Times are finite, not negative and in order; coordinates finite.
    if (!std::isfinite(e.at) || e.at < last || !std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
    last = e.at;
  }
  return 0;
}

}  // namespace tovrin::fuzz
