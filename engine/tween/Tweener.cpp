/*
 * Implements the handle over a weak reference to a tween's state. Setters, Pause and Play go
 * through live(), which gives null once the state is gone or inactive, so late calls fall through.
 * Completion by Kill and by TweenSystem::Step shares Finish, which writes the final value, clears
 * active and then runs the callback.
 */
#include "engine/tween/Tweener.h"

namespace eng {

TweenState* Tweener::live() const {
  auto s = state_.lock();
  return s && s->active ? s.get() : nullptr;  // the system keeps it alive
}

Tweener& Tweener::SetEase(Ease e) {
  if (auto* s = live()) s->ease = e;
  return *this;
}
Tweener& Tweener::SetDelay(float seconds) {
  if (auto* s = live()) s->delay = seconds < 0 ? 0 : seconds;
  return *this;
}
Tweener& Tweener::SetUpdate(bool unscaledTime) {
  if (auto* s = live()) s->unscaled = unscaledTime;
  return *this;
}
Tweener& Tweener::SetLoops(int loops, LoopType type) {
  if (auto* s = live()) {
    // Any negative count becomes -1 and zero becomes 1, so the loops > 0 tests in Step and Finish
    // tell finite tweens from endless ones.
    s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    s->loopType = type;
  }
  return *this;
}
Tweener& Tweener::OnComplete(std::function<void()> f) {
  if (auto* s = live()) s->onComplete = std::move(f);
  return *this;
}

void Tweener::Finish(TweenState& s, bool runCallback) {
  if (!s.active) return;
  if (s.hasTarget && !s.target) {
    s.active = false;
    return;
  }
  // A tween completed during its delay has not read its start value yet, and apply may depend on
  // it.
  if (!s.started) {
    s.started = true;
    if (s.begin) s.begin();
  }
  // An even number of yoyo legs ends where it started.
  bool backAtStart = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
  if (s.apply) s.apply(backAtStart ? 0.0f : 1.0f);
  // Cleared before the callback, so a Kill from inside it returns early instead of finishing the
  // tween twice.
  s.active = false;
  if (runCallback && s.onComplete) {
    auto cb = std::move(s.onComplete);
    s.onComplete = nullptr;
    cb();
  }
}

void Tweener::Kill(bool complete) {
  auto s = state_.lock();  // the callback may drop the system's copy
  if (!s || !s->active) return;
  if (complete) Finish(*s, true);
  else s->active = false;
}

void Tweener::Pause() {
  if (auto* s = live()) s->paused = true;
}
void Tweener::Play() {
  if (auto* s = live()) s->paused = false;
}

bool Tweener::IsActive() const {
  auto* s = live();
  return s && (!s->hasTarget || s->target);
}
bool Tweener::IsPlaying() const { return IsActive() && !live()->paused; }
float Tweener::Duration() const {
  auto* s = live();
  return s ? s->duration : 0.0f;
}

}  // namespace eng
