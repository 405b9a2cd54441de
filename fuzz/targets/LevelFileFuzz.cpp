// Both level-file readers, and a write/read round trip of what they read.
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzTargets.h"
#include "game/road/RoadLoadMgr.h"

namespace tovrin::fuzz {

int LevelFile(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto pieces = RoadLoadMgr::ParseLevel(text);
  auto items = RoadLoadMgr::ParseItem(text, "fuzz");

  // What a reader gives back, written and read again, is the same list,
  // whenever the writer accepts it.
  if (RoadLoadMgr::CheckLevel("fuzz", pieces).empty()) {
    if (RoadLoadMgr::ParseLevel(RoadLoadMgr::FormatLevel(pieces)) != pieces) std::abort();
  }
  if (RoadLoadMgr::CheckItem("fuzz", items).empty()) {
    auto again = RoadLoadMgr::ParseItem(RoadLoadMgr::FormatItem(items), "fuzz");
    if (again.size() != items.size()) std::abort();
    for (size_t k = 0; k < items.size(); ++k) {
      if (again[k].name != items[k].name) std::abort();
      // The text keeps 7 significant digits.
      float d = items[k].distance, e = again[k].distance;
      if (std::fabs(d - e) > 1e-6f * std::fmax(1.0f, std::fabs(d))) std::abort();
    }
  }
  return 0;
}

}  // namespace tovrin::fuzz
