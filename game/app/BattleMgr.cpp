/*
 * Marks the run as in play once the player-side start hook has returned.
 */
#include "game/app/BattleMgr.h"

#include "game/app/PlayerMgr.h"

namespace tovrin {

void BattleMgr::StartBattle() {
  PlayerMgr::Instance().StartBattle();
  state = BattleState::Game;
}

}  // namespace tovrin
