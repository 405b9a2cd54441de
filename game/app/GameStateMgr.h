#pragma once
#include "game/app/GameState.h"
#include "game/app/Singleton.h"

namespace tovrin {

// Which screen is up. Every switch closes the windows of groups 0 to 5
// (tips excepted) and opens the new state's window.
class GameStateMgr : public Singleton<GameStateMgr> {
 public:
  GameState curState = GameState::None;
  GameState preState = GameState::None;

  void Init() {}
  void Clear() {}
  void SwitchState(GameState state);
};

}  // namespace tovrin
