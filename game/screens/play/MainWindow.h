#pragma once
#include <map>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "game/app/BroadcastCallBack.h"
#include "game/app/GameType.h"
#include "game/ui/BaseWindow.h"

namespace eng {
class Button;
class EventTrigger;
}  // namespace eng

namespace tovrin {

class MainPanel;

// The screen between runs: a full-screen touch area that starts the run,
// with the panel of the current game type (upgrades, skins, level strip) on top.
class MainWindow : public BaseWindowWrapper<MainWindow> {
  ENG_COMPONENT(MainWindow)
 public:
  GameType curGameType = GameType::None;
  std::map<GameType, eng::Ref<MainPanel>> panelDic;
  eng::Ref<eng::EventTrigger> etCtrl;  // "etCtrl"
  eng::Ref<eng::Button> btnExit;       // "btnExit"; nothing is attached to it
  eng::Ref<MainPanel> curPanel;

  void InitCtrl() override;
  void OnPreOpen() override;
  void OnOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void SetGameType();
  void GetPanel();
  // The first touch: the run starts, and the touch becomes the steering reference.
  void PointerDown(const eng::PointerEventData& data);
  void SelectGame(Objs& objs);

  void OnDestroy() override;

 private:
  int pointerListener_ = 0;
};

}  // namespace tovrin
