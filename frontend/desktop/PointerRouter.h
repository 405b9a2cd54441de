#pragma once
#include "engine/core/Math.h"

namespace tovrin {

class Overlay;

// Sends the primary pointer (mouse or first finger, in pixels with the
// origin bottom-left) to the topmost desktop overlay when one is visible,
// else to the game's input. A press and its release stay with whoever got
// the press. A release that comes in the same frame as its press is held
// back one frame, so that the game sees every tap as held for a frame (quick
// touchpad taps arrive as both at once).
class PointerRouter {
 public:
  void Press(eng::Vec2 p, Overlay* top);
  void Move(eng::Vec2 p, Overlay* top);
  void Release(eng::Vec2 p, Overlay* top);
  // Before each game frame: an overlay that has just appeared takes the
  // pointer away from the game.
  void BeforeFrame(Overlay* top);
  // After each game frame: delivers a held-back release.
  void AfterFrame();
  // Lets go of everything (focus lost).
  void Cancel();

  bool gameHolds() const { return owner_ == Owner::Game; }

 private:
  enum class Owner { None, Game, Overlay };
  Owner owner_ = Owner::None;
  bool pressedThisFrame_ = false;
  bool pendingRelease_ = false;
  eng::Vec2 last_{0, 0};
};

}  // namespace tovrin
