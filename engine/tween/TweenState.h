#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {

enum class LoopType { Restart, Yoyo };

// One running tween as the TweenSystem keeps it; game code holds a Tweener.
struct TweenState {
  Ref<Object> target;      // the tween dies silently once this is gone
  bool hasTarget = false;  // false for free-standing float tweens
  std::function<void()> begin;       // reads the start value when the delay is over
  std::function<void(float)> apply;  // writes the value at an eased progress
  std::function<void()> onComplete;
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  int loops = 1;  // -1 repeats for ever
  LoopType loopType = LoopType::Restart;
  double elapsed = 0;  // seconds since it was made, delay included
  bool started = false;
  bool paused = false;
  bool active = true;
};

}  // namespace eng
