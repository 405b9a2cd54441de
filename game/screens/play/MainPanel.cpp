/*
 * Connects the skin button and the level strip of the main screen. InitCtrl looks both up and
 * tolerates either being absent, OnPreOpen refreshes the strip, and InitMsg and ClearMsg attach
 * and detach the button's click. A click prepares the top bar before it opens the skin screen.
 */
#include "game/screens/play/MainPanel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/app/Util.h"
#include "game/screens/meta/LevelPanel.h"
#include "game/screens/play/ScreenSound.h"
#include "game/screens/play/TopWindow.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(MainPanel);

void MainPanel::InitCtrl() {
  eng::GameObject* self = &gameObject();
  btnSkin = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/btnSkin"));
  if (!btnSkin) eng::log::Warning("MainPanel: no button at Root/btnSkin");
  if (eng::GameObject* level = Util::GetChild(self, "Root/level")) {
    // The strip's LevelPanel is added when the node has none, and its InitCtrl is called by hand
    // here, ahead of the first RefreshList.
    levelPanel = eng::Ref<LevelPanel>(Util::AddMissingComponent<LevelPanel>(level));
    levelPanel->InitCtrl();
  } else {
    eng::log::Warning("MainPanel: no level strip at Root/level");
  }
}

void MainPanel::OnPreOpen() {
  if (levelPanel) levelPanel->RefreshList();
}

void MainPanel::InitMsg() { skinListener_.Set(btnSkin.get(), [this] { OnBtnSkinClick(); }); }
void MainPanel::ClearMsg() { skinListener_.Remove(); }

void MainPanel::OnBtnSkinClick() {
  ScreenSound::Click();
  WindowMgr& windows = WindowMgr::Instance();
  // The bar's close button will close the skin screen.
  if (TopWindow* top = TopWindow::Instance()) top->RefreshBtn(false, true, windows.GetWindow(kSkinWindow));
  windows.OpenWindow(kSkinWindow);
}

}  // namespace tovrin
