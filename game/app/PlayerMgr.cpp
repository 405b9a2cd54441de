#include "game/app/PlayerMgr.h"

namespace tovrin {

// The live player is driven by PlayerCtrl; these hooks stay for the framework's call order.
void PlayerMgr::Init() {}
void PlayerMgr::Clear() {}
void PlayerMgr::StartBattle() {}

}  // namespace tovrin
