#pragma once
// Internal to the physics module: a cheap answer to "do these two shapes
// overlap by more than the slop?" for the pairs where the answer is plain,
// so that Bullet's general (and costly) penetration tests run only where it
// is close.
#include <btBulletCollisionCommon.h>

namespace eng::physics {

struct OverlapTest {
  enum class Outcome { Unsure, Overlap, Apart };

  // What the sphere test keeps of one sphere between asks: the triangles
  // that last sank it into a mesh, one per mesh for the last two meshes.
  // Each is tried first the next time: one triangle that sinks the sphere
  // deep enough decides an overlap, whichever it is, so a stale guess (the
  // shape gone, the sphere moved on) costs a triangle and changes nothing.
  struct SinkHint {
    const btCollisionShape* mesh[2] = {nullptr, nullptr};
    int triangle[2] = {-1, -1};
    int next = 0;  // the slot a new mesh takes
  };

  // The two objects' shapes at their world transforms. Overlap: they
  // penetrate deeper than `slop + margin`; Apart: no deeper than
  // `slop - margin`; Unsure otherwise, or for shapes it does not know.
  // Known: a capsule against a sphere, a box or a capsule's own kind left to
  // Bullet; a sphere against a triangle mesh.
  static Outcome Test(const btCollisionObject& a, const btCollisionObject& b, float slop, float margin);
  // The same answer, with what is kept of a and of b (either may be null).
  static Outcome Test(const btCollisionObject& a, const btCollisionObject& b, float slop, float margin, SinkHint* hintA,
                      SinkHint* hintB);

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
