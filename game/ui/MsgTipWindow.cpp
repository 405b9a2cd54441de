/*
 * Runs a tip on a single timer. OnPreOpen zeroes curTime, Update adds the frame time and closes
 * the window through WindowMgr once closeTime is reached. The close button has no path of its own:
 * it moves curTime to the limit, and the next Update does the closing.
 */
#include "game/ui/MsgTipWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/Util.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(MsgTipWindow);

void MsgTipWindow::InitCtrl() {
  txtTitle = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(&gameObject(), "imgBG/txtTitle"));
  btnClose = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(&gameObject(), "btnClose"));
  if (!txtTitle) eng::log::Warning("MsgTipWindow: no label at imgBG/txtTitle");
  if (!btnClose) eng::log::Warning("MsgTipWindow: no button at btnClose");
}

void MsgTipWindow::ShowTip(const std::string& titleStr) {
  Util::SetText(txtTitle.get(), titleStr);
  WindowMgr::Instance().OpenWindow<MsgTipWindow>();
}

void MsgTipWindow::OnPreOpen() { curTime = 0; }

// closeListener_ holds the listener's id, with 0 for none. A repeated call therefore adds no
// second listener, and ClearMsg removes just this one.
void MsgTipWindow::InitMsg() {
  if (!btnClose || closeListener_) return;
  eng::Ref<MsgTipWindow> self(this);
  closeListener_ = btnClose->onClick.AddListener([self] {
    if (self) self->OnCloseClick();
  });
}

void MsgTipWindow::ClearMsg() {
  if (btnClose && closeListener_) btnClose->onClick.RemoveListener(closeListener_);
  closeListener_ = 0;
}

void MsgTipWindow::OnCloseClick() { curTime = closeTime; }

void MsgTipWindow::Update() {
  curTime += eng::Time::deltaTime();
  if (curTime >= closeTime) {
    curTime = 0;
    WindowMgr::Instance().CloseWindow<MsgTipWindow>();
  }
}

}  // namespace tovrin
