#pragma once
#include <string>

#include "game/app/GameType.h"

namespace tovrin {

// The level counter of one game type (the level being played, from 1), saved
// under "<type>_Level" (type as its number: 3_Level).
class GameTypeLevel {
 public:
  static constexpr const char* LEVEL_KEY = "_Level";

  explicit GameTypeLevel(GameType type);

  const GameType gameType;
  int Level() const { return m_level; }
  void SetLevel(int value);  // saved at once
  void AddLv(int value) { SetLevel(m_level + value); }

 private:
  std::string Key() const { return std::to_string(static_cast<int>(gameType)) + LEVEL_KEY; }
  int m_level = 1;
};

}  // namespace tovrin
