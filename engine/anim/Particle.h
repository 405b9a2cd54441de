#pragma once
#include "engine/core/Math.h"

namespace eng {

// One live particle, in world space.
struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float size = 1;
  Color color;
  float age = 0;       // seconds since it was emitted
  float lifetime = 1;  // it dies when its age reaches this
};

}  // namespace eng
