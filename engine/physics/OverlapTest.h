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

  // Whether a triangle is too thin to have a normal (Bullet passes over
  // such a triangle; the sphere test treats one near it as unsure).
  static bool TooThin(const btVector3& a, const btVector3& b, const btVector3& c) {
    return (b - a).cross(c - a).length2() < kThinArea2;
  }
  // Whether any triangle of `mesh`, read as the sphere test reads it, is too
  // thin; true also for a mesh laid out in a way that test leaves to Bullet.
  static bool AnyTooThin(const btStridingMeshInterface& mesh);

  // Closest point of triangle (a, b, c) to p.
  static btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c);
  // Parameter in [0, 1] of the point of segment (a, b) closest to p.
  static float ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b);

 private:
  static constexpr btScalar kThinArea2 = 4 * SIMD_EPSILON * SIMD_EPSILON;
};

}  // namespace eng::physics
