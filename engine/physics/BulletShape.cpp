#include "engine/physics/BulletShape.h"

#include <algorithm>

#include "engine/core/Mesh.h"

namespace eng::physics {
namespace {
constexpr float kBoxMargin = 0.005f;  // rounds box corners by this much at most
constexpr float kMinExtent = 1e-4f;
}  // namespace

BulletShape BulletShape::Make(const Collider::Shape& d, const Vec3& scale) {
  BulletShape out;
  Vec3 s = glm::abs(scale);
  out.offset = scale * d.center;
  switch (d.kind) {
    case Collider::Shape::Kind::Box: {
      Vec3 half = glm::max(d.size * s * 0.5f, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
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
      float straight = std::max(d.height * s[axis] - 2 * r, 0.0f);
      if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, straight);
      else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, straight);
      else out.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
      break;
    }
    case Collider::Shape::Kind::Mesh: {
      if (!d.mesh) break;
      const Mesh& m = *d.mesh;
      auto tri = std::make_unique<btTriangleMesh>();
      for (const Vec3& p : m.positions) tri->findOrAddVertex(ToBt(p * scale), false);
      int n = static_cast<int>(m.positions.size());
      int added = 0;
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        int a = static_cast<int>(m.indices[i]), b = static_cast<int>(m.indices[i + 1]),
            c = static_cast<int>(m.indices[i + 2]);
        if (a >= n || b >= n || c >= n) continue;
        tri->addTriangleIndices(a, b, c);
        ++added;
      }
      if (added == 0) break;
      out.shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
      out.triangles = std::move(tri);
      out.concave = true;
      break;
    }
  }
  return out;
}

}  // namespace eng::physics
