#pragma once

namespace tovrin {

// What an opened chest pays; every chest of this game pays Gold.
enum class LevelRewardType : int { Gold = 0, Skin = 1 };

inline const char* EnumName(LevelRewardType t) {
  switch (t) {
    case LevelRewardType::Gold: return "Gold";
    case LevelRewardType::Skin: return "Skin";
  }
  return "";
}

}  // namespace tovrin
