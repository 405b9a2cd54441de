#pragma once
// Internal to the physics module: triangle-mesh shapes shared by content.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
struct Mesh;
}

namespace eng::physics {

// Every mesh collider whose triangles come out the same at its scale (the
// same road piece laid again and again) shares one Bullet shape, and the
// shape's search tree is built when something first looks inside it (a
// ray, a pair, a contact), not when the collider appears: the road built
// for the next run costs nothing until that run rides on it. Shapes no
// collider uses any more are kept a while for the colliders that come back
// (pooled pieces) and then let go.
class MeshShapes {
 public:
  MeshShapes() = default;
  MeshShapes(const MeshShapes&) = delete;
  MeshShapes& operator=(const MeshShapes&) = delete;

  // The shape of `mesh` scaled by `scale`; null when it has no whole triangle.
  std::shared_ptr<btBvhTriangleMeshShape> Get(const Mesh& mesh, const Vec3& scale);

  // Builds the search tree of a triangle-mesh shape that has none yet; any
  // other shape is left as it is.
  static void Ready(btCollisionShape* shape);

  // Lets go of the oldest unused shapes past the number kept.
  void Trim();

  size_t size() const { return records_.size(); }

  static constexpr size_t kKeptUnused = 256;

 private:
  // A shape and the triangles it reads, let go together (shape first).
  struct Held {
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
  };
  struct Record {
    uint64_t lastUse = 0;
    std::shared_ptr<Held> held;
  };
  static uint64_t Hash(const btTriangleMesh& t);
  static bool Same(const btTriangleMesh& a, const btTriangleMesh& b);

  std::unordered_multimap<uint64_t, Record> records_;
  uint64_t uses_ = 0;
};

}  // namespace eng::physics
