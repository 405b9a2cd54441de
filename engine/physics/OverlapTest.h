#pragma once
// Internal to the physics module: a cheap answer to "do these two shapes
// overlap by more than the slop?" for the pairs where the answer is plain,
// so that Bullet's general (and costly) penetration tests run only where it
// is close.
#include <btBulletCollisionCommon.h>

namespace eng::physics {

struct OverlapTest {
  enum class Outcome { Unsure, Overlap, Apart };

  // The two objects' shapes at their world transforms. Overlap: they
  // penetrate deeper than `slop + margin`; Apart: no deeper than
  // `slop - margin`; Unsure otherwise, or for shapes it does not know.
  // Known: a capsule against a sphere, a box or a capsule's own kind left to
  // Bullet; a sphere against a triangle mesh.
  static Outcome Test(const btCollisionObject& a, const btCollisionObject& b, float slop, float margin);

  // Closest point of triangle (a, b, c) to p.
  static btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c);
  // Parameter in [0, 1] of the point of segment (a, b) closest to p.
  static float ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b);
};

}  // namespace eng::physics
