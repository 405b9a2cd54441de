#pragma once
#include <cstdint>

namespace tovrin {

// Where the run controller's manager stands; set to Game when a run starts.
enum class BattleState : int32_t { Wait = 0, Game = 1, Pause = 2, WaitRevive = 3, GameOver = 4 };

inline const char* EnumName(BattleState s) {
  switch (s) {
    case BattleState::Wait: return "Wait";
    case BattleState::Game: return "Game";
    case BattleState::Pause: return "Pause";
    case BattleState::WaitRevive: return "WaitRevive";
    case BattleState::GameOver: return "GameOver";
  }
  return "";
}

}  // namespace tovrin
