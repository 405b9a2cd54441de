#pragma once
// Internal to the physics module: triangle-mesh shapes shared by content.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/MeshTree.h"

namespace eng {
struct Mesh;
}

namespace eng::physics {

// Every mesh collider whose triangles come out the same at its scale (the
// same road piece laid again and again) shares one Bullet shape, and the
// shape's search tree is built when something first looks inside it (a
// ray, a pair, a contact), not when the collider appears: the road built
// for the next run costs nothing until that run rides on it.
// One set serves the whole process (Shared()), so a level played again, the
// next game of a session and every world that shows the same item find
// their shapes, trees included, already made. Shapes no collider uses any
// more are kept, up to a budget in bytes, and let go oldest use first.
// Safe to use from several threads at once.
class MeshShapes {
 public:
  explicit MeshShapes(size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}
  MeshShapes(const MeshShapes&) = delete;
  MeshShapes& operator=(const MeshShapes&) = delete;

  // The set every physics world of the process draws from.
  static MeshShapes& Shared();

  // The shape of `mesh` scaled by `scale`; null when it has no whole triangle.
  std::shared_ptr<btBvhTriangleMeshShape> Get(const Mesh& mesh, const Vec3& scale);

  // Builds the search tree of a triangle-mesh shape that has none yet; any
  // other shape is left as it is.
  static void Ready(btCollisionShape* shape);
  // The search tree Ready made for a shape of a set, or null (another kind
  // of shape, one made elsewhere, or no tree yet).
  static const MeshTree* Tree(const btCollisionShape* shape);
  // Whether a triangle-mesh shape may hold a triangle too thin to have a
  // normal: looked up once, with the tree, for a shape of a set; true for a
  // shape made elsewhere or whose tree is not made yet.
  static bool MayHaveThinTriangles(const btBvhTriangleMeshShape& shape);

  // Past the budget, lets go of unused shapes, oldest use first, down to
  // three quarters of it.
  void Trim();

  size_t size() const;
  // What the shapes held take, trees included (an estimate of the heap used).
  size_t bytes() const;

  static constexpr size_t kDefaultBudget = size_t(4) << 20;

 private:
  // A shape and the triangles and tree it reads, let go together (shape first).
  struct Held {
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<MeshTree> tree;  // made at first use
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::once_flag treeMade;
    bool thin = true;  // a triangle too thin for a normal (known once the tree is made)
    size_t bytes = 0;  // the triangles' and the tree's (built or not)
  };
  struct Record {
    uint64_t lastUse = 0;
    std::shared_ptr<Held> held;
  };
  // The corners and triangles of a mesh as Bullet stores them.
  struct Triangles {
    std::vector<btVector3> points;
    std::vector<int> indices;
  };
  static uint64_t Hash(const Triangles& t);
  static bool Same(const btTriangleMesh& a, const Triangles& b);
  // Trim() with the lock held.
  void TrimLocked();

  mutable std::mutex mutex_;
  std::unordered_multimap<uint64_t, Record> records_;
  uint64_t uses_ = 0;
  size_t bytes_ = 0;
  size_t budget_;
};

}  // namespace eng::physics
