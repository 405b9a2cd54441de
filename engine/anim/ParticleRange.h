#pragma once

namespace eng {

// A start value picked per particle between min and max (equal: a constant).
struct ParticleRange {
  float min = 0;
  float max = 0;
  float At(float t) const { return min + (max - min) * t; }
};

}  // namespace eng
