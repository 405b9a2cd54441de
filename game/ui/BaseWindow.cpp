#include "game/ui/BaseWindow.h"

#include "game/ui/WindowMgr.h"

namespace tovrin {

WindowInfo* BaseWindow::windowInfo() {
  if (!m_windowInfo) m_windowInfo = eng::Ref<WindowInfo>(gameObject().GetComponent<WindowInfo>());
  return m_windowInfo.get();
}

void BaseWindow::Awake() {
  AddClose();
  InitCtrl();
  canvasGroup();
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
  OnPreOpen();
  InitMsg();
  gameObject().SetActive(true);
  PlayOpenAnim();
  AddMask();
}

void BaseWindow::DoClose(bool needPlay) {
  if (!hasOpen) return;
  hasOpen = false;
  ClearMsg();
  OnPreClose();
  if (needPlay) PlayCloseAnim();
  else OnClose();
}

}  // namespace tovrin
