/*
 * Animates the icons of the drag and rail hints. FindAnim stores the icon's resting position and
 * scale, StartAnim the opening time, and each Update computes the pose from the time since then.
 * Without an "anim" node the window stays still.
 */
#include "game/screens/play/HintWindow.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/app/Util.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(DragHintWindow);
ENG_REGISTER_COMPONENT(RailHintWindow);

namespace {
constexpr double kTau = 6.283185307179586;
}

void HintWindowBase::FindAnim(eng::GameObject& window) {
  anim_ = eng::Ref<eng::RectTransform>(Util::GetChildControl<eng::RectTransform>(&window, "anim"));
  if (anim_) {
    animHome_ = anim_->anchoredPosition();
    animScale_ = anim_->transform().localScale();
  }
}

void HintWindowBase::StartAnim() { shownAt_ = eng::Time::unscaledTime(); }

double HintWindowBase::Shown() const { return eng::Time::unscaledTime() - shownAt_; }

void DragHintWindow::InitCtrl() { FindAnim(gameObject()); }
void DragHintWindow::OnPreOpen() { StartAnim(); }

void DragHintWindow::Update() {
  if (!anim_) return;
  // Right and back, as the finger should: a little over a second a sweep.
  float x = static_cast<float>(std::sin(Shown() * kTau * 0.75) * 190.0);
  // Added to the resting position, not the current one, so the icon cannot drift. It swings 190
  // units to either side, a full cycle taking 1.33 seconds.
  anim_->SetAnchoredPosition(animHome_ + eng::Vec2(x, 0));
}

void RailHintWindow::InitCtrl() { FindAnim(gameObject()); }
void RailHintWindow::OnPreOpen() { StartAnim(); }

void RailHintWindow::Update() {
  if (!anim_) return;
  // The stick icon spreads its legs and closes again.
  float open = static_cast<float>(0.5 - 0.5 * std::cos(Shown() * kTau * 0.9));
  // Only the width changes: from 0.55 of the resting scale at opening to 1.2 and back, in about
  // 1.1 seconds.
  anim_->transform().SetLocalScale(eng::Vec3(animScale_.x * (0.55f + 0.65f * open), animScale_.y, animScale_.z));
}

}  // namespace tovrin
