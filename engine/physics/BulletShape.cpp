/*
 * Turns a collider description and a world scale into a Bullet shape and the scaled offset of its
 * centre. Box, sphere and capsule use absolute scale with a minimum extent, so a flattened object
 * still has some thickness; meshes get the signed scale.
 */
#include "engine/physics/BulletShape.h"

#include <algorithm>


namespace eng::physics {
namespace {
constexpr float kBoxMargin = 0.005f;  // rounds box corners by this much at most
constexpr float kMinExtent = 1e-4f;
}  // namespace

BulletShape BulletShape::Make(const Collider::Shape& d, const Vec3& scale, MeshShapes& meshes) {
  BulletShape out;
  Vec3 s = glm::abs(scale);
  // The sign is kept here: a centre at 1 under scale -2 lies at -2.
  out.offset = scale * d.center;
  switch (d.kind) {
    case Collider::Shape::Kind::Box: {
      Vec3 half = glm::max(d.size * s * 0.5f, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Thin boxes get a smaller margin: a half extent of 0.004 gives 0.002.
      box->setMargin(std::min(kBoxMargin, std::min({half.x, half.y, half.z}) * 0.5f));
      out.shape = std::move(box);
      break;
    }
    case Collider::Shape::Kind::Sphere:
      out.shape = std::make_unique<btSphereShape>(std::max(d.radius * std::max({s.x, s.y, s.z}), kMinExtent));
      break;
    case Collider::Shape::Kind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      float r = std::max(d.radius * across, kMinExtent);
      // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 passes 1, and a
      // height below the diameter passes 0.
      float straight = std::max(d.height * s[axis] - 2 * r, 0.0f);
      if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, straight);
      else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, straight);
      else out.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
      break;
    }
    case Collider::Shape::Kind::Mesh: {
      if (!d.mesh) break;
      out.shape = meshes.Get(*d.mesh, scale);
      out.concave = out.shape != nullptr;
      break;
    }
  }
  return out;
}

}  // namespace eng::physics
