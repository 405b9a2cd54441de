/*
 * Keeps shared ownership of the tween states and advances them once per AfterRoutines call. A pass
 * steps each state on its own clock, where Step retires those that finish or lose their target,
 * and then erases the inactive ones. Killing only clears a state's active flag, so its entry stays
 * in the vector until the next pass sweeps it.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace eng {

Tweener TweenSystem::Add(std::shared_ptr<TweenState> state) {
  tweens_.push_back(state);
  return Tweener(state);
}

void TweenSystem::Step(TweenState& s, float dt) {
  if (!s.active || s.paused) return;
  if (s.hasTarget && !s.target) {
    s.active = false;
    return;
  }
  if (dt <= 0) return;  // paused game time holds game-time tweens still
  s.elapsed += dt;
  // Time past the delay carries over: with a delay of 0.5, an elapsed time of 0.52 starts the
  // first leg at 0.02.
  double t = s.elapsed - s.delay;
  if (t < 0) return;
  if (!s.started) {
    s.started = true;
    if (s.begin) s.begin();
  }
  double d = s.duration;
  if (d <= 0 || (s.loops > 0 && t >= d * s.loops)) {
    Tweener::Finish(s, true);
    return;
  }
  double leg = std::floor(t / d);
  // With d = 2 and t = 3.5, leg is 1 and local 0.75; Yoyo runs odd legs backwards and turns that
  // into 0.25.
  float local = static_cast<float>((t - leg * d) / d);
  if (s.loopType == LoopType::Yoyo && static_cast<long long>(leg) % 2 == 1) local = 1.0f - local;
  if (s.apply) s.apply(EaseValue(s.ease, local));
}

void TweenSystem::AfterRoutines(float dt) {
  float unscaled = Time::unscaledDeltaTime();
  // Tweens made by a callback during this pass first move next frame.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // Holds its own reference, since a callback may add a tween and reallocate the vector during
    // the step.
    std::shared_ptr<TweenState> s = tweens_[i];
    Step(*s, s->unscaled ? unscaled : dt);
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->active; }),
                tweens_.end());
}

int TweenSystem::KillTweensOf(const Object* target, bool complete) {
  if (!target) return 0;
  // Completion callbacks may add tweens, which would invalidate iterators into tweens_, so the
  // loop runs over a copy.
  auto snapshot = tweens_;
  int n = 0;
  for (auto& s : snapshot)
    if (s->active && s->hasTarget && s->target.get() == target) {
      Tweener(s).Kill(complete);
      ++n;
    }
  return n;
}

void TweenSystem::KillAll(bool complete) {
  auto snapshot = tweens_;
  for (auto& s : snapshot) Tweener(s).Kill(complete);
}

int TweenSystem::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) {
    return s->active && (!s->hasTarget || s->target);
  }));
}

}  // namespace eng
