#pragma once
#include <string>

namespace tovrin {

// The sound effects the screens play, through the launcher's sound player.
class ScreenSound {
 public:
  static constexpr const char* kClick = "click";
  static void Play(const std::string& name);
  // Every button of the screens starts with this.
  static void Click() { Play(kClick); }
};

}  // namespace tovrin
