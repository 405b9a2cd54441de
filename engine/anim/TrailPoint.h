#pragma once
#include "engine/core/Math.h"

namespace eng {

// One recorded point of a trail: where its object was, at what game time.
struct TrailPoint {
  Vec3 position{0};
  double time = 0;
};

}  // namespace eng
