#pragma once
#include <string>

#include "game/app/GameType.h"

namespace tovrin {

// The level counter of one game type (the level being played, from 1), saved
// under "<type>_Level" (type as its number: 3_Level). It stays within 1 ..
// INT_MAX: a saved level below 1 reads as 1 (with a warning), and adding
// stops at the largest int, as the upgrade levels do.
class GameTypeLevel {
 public:
  static constexpr const char* LEVEL_KEY = "_Level";

  explicit GameTypeLevel(GameType type);

  const GameType gameType;
  int Level() const { return m_level; }
  void SetLevel(int value);  // saved at once; below 1 is 1
  void AddLv(int value);

 private:
  std::string Key() const { return std::to_string(static_cast<int>(gameType)) + LEVEL_KEY; }
  int m_level = 1;
};

}  // namespace tovrin
