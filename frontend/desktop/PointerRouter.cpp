/*
 * Keeps one owner for the pointer from press to release and passes events to that owner. Press and
 * Release run as events arrive, with BeforeFrame and AfterFrame around each game frame; AfterFrame
 * ends the frame's press and sends the release that was held back.
 */
#include "frontend/desktop/PointerRouter.h"

#include "engine/core/Input.h"
#include "frontend/desktop/Overlay.h"

namespace tovrin {

void PointerRouter::Press(eng::Vec2 p, Overlay* top) {
  last_ = p;
  if (owner_ != Owner::None) return;  // a second button or finger: the primary pointer is taken
  if (top) {
    owner_ = Owner::Overlay;
    top->Press(p);
    return;
  }
  if (pendingRelease_) return;  // pressed again within one frame: that press is lost in the tap
  owner_ = Owner::Game;
  pressedThisFrame_ = true;
  eng::Input::PointerPress(p);
}

void PointerRouter::Move(eng::Vec2 p, Overlay* top) {
  last_ = p;
  if (owner_ == Owner::Overlay) return;
  if (!pendingRelease_) eng::Input::PointerMove(p);
}

void PointerRouter::Release(eng::Vec2 p, Overlay* top) {
  last_ = p;
  Owner was = owner_;
  owner_ = Owner::None;
  if (was == Owner::Overlay) {
    if (top) top->Release(p);
    return;
  }
  if (was != Owner::Game) return;
  if (pressedThisFrame_) {
    // AfterFrame releases at the input's own position, so the release point has to be passed on
    // now.
    eng::Input::PointerMove(p);
    pendingRelease_ = true;
    return;
  }
  eng::Input::PointerRelease(p);
}

void PointerRouter::BeforeFrame(Overlay* top) {
  if (top && owner_ == Owner::Game) {
    owner_ = Owner::None;
    if (pressedThisFrame_) pendingRelease_ = true;
    else eng::Input::PointerRelease(last_);
  }
}

void PointerRouter::AfterFrame() {
  pressedThisFrame_ = false;
  if (pendingRelease_) {
    pendingRelease_ = false;
    eng::Input::PointerRelease(eng::Input::PointerPosition());
  }
}

void PointerRouter::Cancel() {
  if (owner_ == Owner::Game) {
    // A press the game has not yet seen for a frame still gets one; AfterFrame then releases it.
    if (pressedThisFrame_) pendingRelease_ = true;
    else eng::Input::PointerRelease(last_);
  }
  owner_ = Owner::None;
}

}  // namespace tovrin
