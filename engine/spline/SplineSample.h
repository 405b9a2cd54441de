#pragma once
#include "engine/core/Math.h"

namespace eng {

// A point of a curve in world space: where it is, which way the curve runs
// (forward), its up (the interpolated normal, made square to forward) and
// rotation = LookRotation(forward, up); distance from the start along the
// curve and percent = distance / length.
struct SplineSample {
  Vec3 position{0, 0, 0};
  Vec3 forward{0, 0, 1};
  Vec3 up{0, 1, 0};
  Vec3 right{1, 0, 0};
  Quat rotation{1, 0, 0, 0};
  float size = 1.0f;
  Color color;
  float distance = 0;
  double percent = 0;
};

}  // namespace eng
