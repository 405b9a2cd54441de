#pragma once
#include <functional>
#include <memory>

#include "engine/tween/TweenState.h"

namespace eng {

// Handle to a tween. Cheap to copy and safe to keep after the tween ended,
// was killed, lost its target or its world: it then reads as inactive and
// every call does nothing. Setters return the handle for chaining and are
// meant for the frame the tween is made in.
class Tweener {
 public:
  Tweener() = default;
  explicit Tweener(std::weak_ptr<TweenState> s) : state_(std::move(s)) {}

  Tweener& SetEase(Ease e);
  Tweener& SetDelay(float seconds);
  // true: runs on unscaled time and keeps going while the time scale is 0.
  Tweener& SetUpdate(bool unscaledTime);
  // loops -1 repeats for ever; the completion callback runs after the last.
  Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tweener& OnComplete(std::function<void()> f);

  // complete = true jumps to the end value and runs the completion callback.
  void Kill(bool complete = false);
  void Pause();
  void Play();

  bool IsActive() const;
  bool IsPlaying() const;  // active and not paused (also while in its delay)
  float Duration() const;
  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tweener& o) const { return !state_.owner_before(o.state_) && !o.state_.owner_before(state_); }

  // Used by TweenSystem.
  static void Finish(TweenState& s, bool runCallback);

 private:
  TweenState* live() const;
  std::weak_ptr<TweenState> state_;
};

}  // namespace eng
