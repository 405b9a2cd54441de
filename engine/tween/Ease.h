#pragma once

namespace eng {

// Easing curves for tweens. OutQuad is the default of every tween.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  OutElastic,
};

// Eased progress for t in [0, 1]; 0 and 1 map to themselves, back and
// elastic curves overshoot in between.
float EaseValue(Ease ease, float t);

}  // namespace eng
