/*
 * Takes a window through creation, opening, closing and destruction, calling the subclass hooks in
 * a fixed order. The flag hasOpen pairs each InitMsg with one ClearMsg and turns repeated opens or
 * closes into no-ops.
 */
#include "game/ui/BaseWindow.h"

#include "game/app/Send.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

WindowInfo* BaseWindow::windowInfo() {
  if (!m_windowInfo) m_windowInfo = eng::Ref<WindowInfo>(gameObject().GetComponent<WindowInfo>());
  return m_windowInfo.get();
}

void BaseWindow::Awake() {
  // A dynamic_cast to void yields the address of the most derived object. It is taken now because
  // the cast gives another result once destruction has reached a base class.
  busReceiver_ = dynamic_cast<const void*>(this);
  AddClose();
  InitCtrl();
  canvasGroup();
}

void BaseWindow::OnDestroy() {
  if (hasOpen) {
    hasOpen = false;
    ClearMsg();
  }
  DropHandlers();
}

void BaseWindow::DropHandlers() {
  if (!Send::Exists()) return;  // the bus is gone already (tests reset it)
  Send::Instance().UnregisterReceiver(this);
  if (busReceiver_ && busReceiver_ != static_cast<const void*>(this)) Send::Instance().UnregisterReceiver(busReceiver_);
}

void BaseWindow::OnClose() {
  if (mask) mask->SetActive(false);
  gameObject().SetActive(false);
}

void BaseWindow::CloseWindow() { WindowMgr::Instance().CloseWindow(WindowName()); }

void BaseWindow::DoOpen() {
  if (hasOpen) return;
  hasOpen = true;
  ResetWindow();
  // Content is filled in and handlers are attached before the object is activated, so the window
  // does not appear with old values.
  OnPreOpen();
  InitMsg();
  gameObject().SetActive(true);
  PlayOpenAnim();
  AddMask();
}

void BaseWindow::DoClose(bool needPlay) {
  if (!hasOpen) return;
  // Cleared before the hooks run, so a hook that closes the window again returns at once.
  hasOpen = false;
  ClearMsg();
  OnPreClose();
  if (needPlay) PlayCloseAnim();
  else OnClose();
}

}  // namespace tovrin
