#pragma once
#include "game/app/BattleState.h"
#include "game/app/Singleton.h"

namespace tovrin {

// The plain side of run control, called when a run starts.
class BattleMgr : public Singleton<BattleMgr> {
 public:
  BattleState state = BattleState::Wait;

  void Init() {}
  void Clear() {}
  // PlayerMgr.StartBattle, then state = Game.
  void StartBattle();
};

}  // namespace tovrin
