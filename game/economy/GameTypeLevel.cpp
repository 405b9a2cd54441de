#include "game/economy/GameTypeLevel.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "game/app/LocalSave.h"

namespace tovrin {

GameTypeLevel::GameTypeLevel(GameType type) : gameType(type), m_level(LocalSave::GetInt(Key(), 1)) {
  if (m_level < 1) {
    // Play never goes below level 1; a foreign or hand-edited save would
    // otherwise play "level -1".
    eng::log::Warning("level " + std::to_string(m_level) + " under " + Key() + " is below 1; using 1");
    m_level = 1;
  }
}

void GameTypeLevel::SetLevel(int value) {
  m_level = std::max(value, 1);
  LocalSave::SetInt(Key(), m_level);
}

void GameTypeLevel::AddLv(int value) {
  long long next = static_cast<long long>(m_level) + value;
  SetLevel(static_cast<int>(std::clamp<long long>(next, 1, INT_MAX)));
}

}  // namespace tovrin
