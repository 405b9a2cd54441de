#pragma once
#include <cstdint>

namespace tovrin {

// The toggles of the settings window; the name is the toggle's title.
enum class SettingType : int32_t { Vibrate = 0, Sound = 1 };

inline const char* EnumName(SettingType t) {
  switch (t) {
    case SettingType::Vibrate: return "Vibrate";
    case SettingType::Sound: return "Sound";
  }
  return "";
}

}  // namespace tovrin
