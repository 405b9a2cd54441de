#pragma once
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweener.h"

namespace eng {

// Advances every tween once a frame, after the routines and before the
// after-updates. Game-time tweens stand still while the time scale is 0;
// unscaled ones keep running.
class TweenSystem : public System {
 public:
  void AfterRoutines(float dt) override;

  // Takes a configured state; it first moves on the next tween update.
  Tweener Add(std::shared_ptr<TweenState> state);
  // Kills every live tween whose target is `target`.
  int KillTweensOf(const Object* target, bool complete = false);
  void KillAll(bool complete = false);
  int ActiveCount() const;

 private:
  static void Step(TweenState& s, float dt);
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace eng
