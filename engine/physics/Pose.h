#pragma once
// Internal to the physics module: placements read straight from the scene
// graph, without building matrices.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/GameObject.h"

namespace eng::physics {

// Position, rotation and scale (no shear), composed the way Transform
// composes its matrices.
struct Pose {
  Vec3 p{0, 0, 0};
  Quat q{1, 0, 0, 0};
  Vec3 s{1, 1, 1};
  bool operator==(const Pose& o) const { return p == o.p && q == o.q && s == o.s; }

  static Pose Local(const Transform& t) { return {t.localPosition(), t.localRotation(), t.localScale()}; }
  static Pose Compose(const Pose& parent, const Pose& child) {
    return {parent.p + parent.q * (parent.s * child.p), parent.q * child.q, parent.s * child.s};
  }
  // World pose of t, composed from t up: t with its parent, that with the
  // grandparent, and so on.
  static Pose World(const Transform& t);
  // Pose of t in the rigid frame of `body` (t itself or an ancestor) whose
  // world scale is bodyScale: position in world units, scale the world scale.
  static Pose Relative(const Transform& t, const Transform& body, const Vec3& bodyScale);
};

}  // namespace eng::physics
