#pragma once
#include <array>

namespace tovrin {

// The game type. Its number and its name appear in save keys, event names and
// resource paths; Tovrin is the only one this game plays.
enum class GameType : int { None = 0, Tovrin = 3 };

// Every value, in order, for managers that keep one entry per game type.
inline constexpr std::array<GameType, 2> kGameTypes = {GameType::None, GameType::Tovrin};

// The member's name ("" for a number that names no member); LocalSave uses it
// for keys given as enum values.
inline const char* EnumName(GameType t) {
  switch (t) {
    case GameType::None: return "None";
    case GameType::Tovrin: return "Tovrin";
  }
  return "";
}

}  // namespace tovrin
