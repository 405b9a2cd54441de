// Open/close animations, mask and close area of windows.
// Placeholder until the tween-driven version lands: animations complete at once.
#include "game/ui/BaseWindow.h"

namespace tovrin {

struct BaseWindow::Anim {};

BaseWindow::~BaseWindow() = default;

eng::CanvasGroup* BaseWindow::canvasGroup() { return nullptr; }
bool BaseWindow::IsAnimating() const { return false; }
void BaseWindow::ResetWindow() {
  if (auto* info = windowInfo()) transform().SetLocalPosition(info->openPos);
  transform().SetLocalScale(eng::Vec3(1));
}
void BaseWindow::StopAnim() {}
void BaseWindow::PlayOpenAnim() { OnOpen(); }
void BaseWindow::PlayCloseAnim() { OnClose(); }
void BaseWindow::AddMask() {}
void BaseWindow::AddClose() {}

}  // namespace tovrin
