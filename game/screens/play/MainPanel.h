#pragma once
#include "engine/core/Object.h"
#include "game/app/Singleton.h"
#include "game/screens/play/ClickListener.h"

namespace eng {
class Button;
}

namespace tovrin {

class LevelPanel;

// The per-game-type part of the main screen: the skin button and the level
// strip. The main window calls its hooks with its own.
class MainPanel : public SingletonMonoBehavior<MainPanel> {
  ENG_COMPONENT(MainPanel)
 public:
  static constexpr const char* kSkinWindow = "SkinWindow";

  eng::Ref<eng::Button> btnSkin;      // "Root/btnSkin"
  eng::Ref<LevelPanel> levelPanel;    // on "Root/level"

  virtual void InitCtrl();
  virtual void OnPreOpen();
  virtual void OnOpen() {}
  virtual void InitMsg();
  virtual void ClearMsg();

  void OnBtnSkinClick();

 private:
  ClickListener skinListener_;
};

}  // namespace tovrin
