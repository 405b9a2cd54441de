/*
 * Hosts the vibration and sound toggles and a close button. InitCtrl builds the toggles, each open
 * refreshes them from the stored settings before the window shows, and the close click asks
 * WindowMgr to close the window.
 */
#include "game/screens/play/SettingWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/app/Util.h"
#include "game/screens/play/ScreenSound.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(SettingWindow);

void SettingWindow::InitCtrl() {
  eng::GameObject* self = &gameObject();
  btnClose = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/btnClose"));
  if (!btnClose) eng::log::Warning("SettingWindow: no button at Root/btnClose");
  buttonList.clear();
  // Held by pointer, so growth of the vector does not move a toggle whose click callback refers to
  // it.
  buttonList.push_back(
      std::make_unique<SettingButton>(Util::GetChild(self, "Root/btnRoot/btnVibrate"), SettingType::Vibrate));
  buttonList.push_back(std::make_unique<SettingButton>(Util::GetChild(self, "Root/btnRoot/btnMusic"), SettingType::Sound));
}

void SettingWindow::OnPreOpen() { RefreshSetting(); }

void SettingWindow::RefreshSetting() {
  for (auto& b : buttonList) b->Refresh();
}

// Just the close button is attached and detached with the window. The toggles attach their own
// clicks when they are built.
void SettingWindow::InitMsg() { closeListener_.Set(btnClose.get(), [this] { OnCloseClick(); }); }
void SettingWindow::ClearMsg() { closeListener_.Remove(); }

void SettingWindow::OnCloseClick() {
  ScreenSound::Click();
  WindowMgr::Instance().CloseWindow<SettingWindow>();
}

}  // namespace tovrin
