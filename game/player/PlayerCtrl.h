#pragma once
#include <map>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/app/BroadcastCallBack.h"
#include "game/app/GameType.h"
#include "game/app/Singleton.h"

namespace tovrin {

class PlayerProxy;

// Owns the player of each game type (built once from "Prefab/<type>/Player"),
// routes the play-input messages to it and advances it every physics step.
// Horizontal pointer motion becomes a steering value: the distance dragged
// divided by the screen width.
//
// Messages, registered by Init and removed when the component goes:
// TotalReset, StartBattle, CtrlDown / CtrlDrag / CtrlUp ([0] eng::Vec2 screen
// position), UseSkinChange ([0] GameType) and TovrinUpgradeMsg
// ([0] TovrinUpgrade, [1] int count).
class PlayerCtrl : public SingletonMonoBehavior<PlayerCtrl> {
  ENG_COMPONENT(PlayerCtrl)
 public:
  GameType curGameType = GameType::None;
  std::map<GameType, eng::Ref<PlayerProxy>> playerDic;
  eng::Vec2 firstPos{0, 0};

  // Once at start-up, from the run controller.
  void Init();
  // After the road is built: the current game type's player is made when
  // needed, shown, put on its road, reset and spawned; the others are hidden.
  void InitPlayer();
  // One physics step of the live player.
  void m_Update();
  // The live player, or nullptr.
  PlayerProxy* CurPlayer() const;
  PlayerProxy* GetPlayer(GameType type) const;

  void TotalReset(Objs& objs);
  void StartBattle(Objs& objs);
  void CtrlDown(Objs& objs);
  void CtrlDrag(Objs& objs);
  void CtrlUp(Objs& objs);
  void UseSkinChange(Objs& objs);
  void TovrinUpgradeMsg(Objs& objs);

  void OnDestroy() override;

 private:
  // Builds the player of a game type from its template; nothing when it is missing.
  PlayerProxy* BuildPlayer(GameType type);
  void ClearMsg();
  bool msgRegistered_ = false;
};

}  // namespace tovrin
