#pragma once
#include "engine/core/Routine.h"
#include "game/data/BaseRefDataMgr.h"

namespace tovrin {

// Loads the game's data tables at start-up.
class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
 public:
  // Nothing to prepare before the loading screen in this game.
  void InitBasic() {}
  // The start-up routine: loads sign, shop, task, units and skin, one after
  // another, each through the routine runner. Start it with
  // CoDelegator::Coroutine and wait for it; it ends whatever it loaded.
  eng::Routine Init();
};

}  // namespace tovrin
