#pragma once
// Internal to the physics module: a ray as Bullet's tree walks take it.
#include <btBulletCollisionCommon.h>

namespace eng::physics {

// The ray from `from` to `to` as Bullet's broadphase and mesh-tree walks
// set it up (the inverse of its unit direction, a huge number for an axis
// it does not move along, the signs, and its length along that direction),
// and their test of a box against it.
struct RayBox {
  RayBox(const btVector3& from, const btVector3& to) : from(from) {
    inverse = to - from;
    inverse.normalize();
    reach = inverse.dot(to - from);
    for (int i = 0; i < 3; ++i) inverse[i] = inverse[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / inverse[i];
    for (int i = 0; i < 3; ++i) sign[i] = inverse[i] < btScalar(0);
  }
  // Whether the ray crosses the box bounds[0] .. bounds[1].
  bool Crosses(const btVector3 (&bounds)[2]) const {
    btScalar entry = 1;
    return btRayAabb2(from, inverse, sign, bounds, entry, btScalar(0), reach);
  }

  btVector3 from, inverse;
  unsigned sign[3];
  btScalar reach;
};

}  // namespace eng::physics
