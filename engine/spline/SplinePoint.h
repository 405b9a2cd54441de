#pragma once
#include "engine/core/Math.h"

namespace eng {

// A control point of a Spline, in the space it is read or written in.
// tangent and tangent2 are the handles before and after the point
// (positions, used by Bezier curves); by default both sit on the point.
struct SplinePoint {
  Vec3 position{0, 0, 0};
  Vec3 tangent{0, 0, 0};
  Vec3 tangent2{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float size = 1.0f;
  Color color;

  SplinePoint() = default;
  explicit SplinePoint(const Vec3& p) : position(p), tangent(p), tangent2(p) {}
  bool operator==(const SplinePoint&) const = default;
};

}  // namespace eng
