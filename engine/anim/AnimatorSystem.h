#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace eng {

class Animator;

// Evaluates every enabled animator once a frame, after the per-frame updates
// and the tweens (so it sees this frame's parameters and placements) and
// before the after-updates (so cameras and followers see the posed rig).
// Animators evaluate in the order they were enabled.
class AnimatorSystem : public System {
 public:
  AnimatorSystem() { order = 100; }  // after the tweens in the same phase
  void AfterRoutines(float dt) override;

  void Add(Animator& a);
  void Remove(Animator& a);
  int count() const { return static_cast<int>(animators_.size()); }

 private:
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animator>> pass_;  // AfterRoutines' copy, kept to save an allocation a frame
};

}  // namespace eng
