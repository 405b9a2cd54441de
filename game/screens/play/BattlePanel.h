#pragma once
#include "engine/core/Object.h"
#include "game/app/Singleton.h"

namespace eng {
class EventTrigger;
}

namespace tovrin {

class LevelSliderProxy;

// The per-game-type part of the battle screen and the run's only input path:
// every frame while it is shown it turns the primary pointer into CtrlDown,
// CtrlDrag and CtrlUp, and it carries the progress bar.
class BattlePanel : public SingletonMonoBehavior<BattlePanel> {
  ENG_COMPONENT(BattlePanel)
 public:
  eng::Ref<eng::EventTrigger> etCtrl;  // "etCtrl", the full-screen touch area; no handlers
  eng::Ref<LevelSliderProxy> levelSliderProxy;  // on "Root/levelSliderBg"

  virtual void InitCtrl();
  virtual void OnPreOpen();
  virtual void OnOpen();
  virtual void InitMsg();
  virtual void ClearMsg();

  void Update() override;
};

}  // namespace tovrin
