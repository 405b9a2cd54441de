#pragma once
// Internal to the physics module: a collider's description made into a
// Bullet shape, and the conversions between glm and Bullet.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshShapes.h"

namespace eng::physics {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

struct BulletShape {
  std::shared_ptr<btCollisionShape> shape;  // null when there is nothing to collide with (no mesh)
  Vec3 offset{0, 0, 0};  // the shape's centre in the collider object's axes, scaled
  bool concave = false;

  // Sizes scale with `scale` (the object's world scale); a sphere takes the
  // largest axis, a capsule's radius the larger of its two cross axes.
  // A mesh's shape comes from `meshes`, shared with the same triangles.
  static BulletShape Make(const Collider::Shape& d, const Vec3& scale, MeshShapes& meshes);
};

}  // namespace eng::physics
