/*
 * Shows the rating question and passes a yes on to RateMgr, while a no just closes the window.
 * InitCtrl finds the buttons that InitMsg then listens to, and ClearMsg undoes InitMsg.
 */
#include "game/screens/meta/RateWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/Util.h"
#include "game/screens/meta/RateMgr.h"
#include "game/screens/play/ScreenSound.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(RateWindow);

void RateWindow::InitCtrl() {
  eng::GameObject* self = &gameObject();
  txtDesc = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(self, "BG/txtDesc"));
  btnYes = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "BG/buttons/btnYes"));
  btnNo = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "BG/buttons/btnNo"));
  // Only warns: setup carries on with whichever parts were found.
  if (!txtDesc || !btnYes || !btnNo)
    eng::log::Warning("RateWindow: the template lacks BG/txtDesc, BG/buttons/btnYes or BG/buttons/btnNo");
}

void RateWindow::OnPreOpen() { Util::SetText(txtDesc.get(), kQuestion); }

void RateWindow::InitMsg() {
  yesListener_.Set(btnYes.get(), [this] { OnYesClick(); });
  noListener_.Set(btnNo.get(), [this] { OnCloseClick(); });
}

void RateWindow::ClearMsg() {
  yesListener_.Remove();
  noListener_.Remove();
}

void RateWindow::OnYesClick() {
  ScreenSound::Click();
  // The window is closed before the rating dialog is requested, and the last step goes through the
  // RateMgr singleton, so it uses no member of this window.
  WindowMgr::Instance().CloseWindow<RateWindow>();
  RateMgr::Instance().Rate();
}

void RateWindow::OnCloseClick() {
  ScreenSound::Click();
  WindowMgr::Instance().CloseWindow<RateWindow>();
}

}  // namespace tovrin
