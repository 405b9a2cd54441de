#pragma once
#include <cstdint>

namespace tovrin {

// The two upgrades of the main screen. Their names appear in save keys and event names.
enum class TovrinUpgrade : int32_t { Stick = 0, Offline = 1 };

inline const char* EnumName(TovrinUpgrade t) {
  switch (t) {
    case TovrinUpgrade::Stick: return "Stick";
    case TovrinUpgrade::Offline: return "Offline";
  }
  return "";
}

}  // namespace tovrin
