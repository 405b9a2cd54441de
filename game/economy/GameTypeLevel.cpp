#include "game/economy/GameTypeLevel.h"

#include "game/app/LocalSave.h"

namespace tovrin {

GameTypeLevel::GameTypeLevel(GameType type) : gameType(type), m_level(LocalSave::GetInt(Key(), 1)) {}

void GameTypeLevel::SetLevel(int value) {
  m_level = value;
  LocalSave::SetInt(Key(), value);
}

}  // namespace tovrin
