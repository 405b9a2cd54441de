#pragma once
#include "game/app/Singleton.h"

namespace tovrin {

// Player-side hook at the start of a run; this game keeps no state here.
class PlayerMgr : public Singleton<PlayerMgr> {
 public:
  void Init();
  void Clear();
  void StartBattle();
};

}  // namespace tovrin
