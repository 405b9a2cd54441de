#pragma once
// Internal to the physics module: a triangle mesh's search tree.
#include <btBulletCollisionCommon.h>

namespace eng::physics {

// The quantised search tree Bullet builds for a triangle mesh, node for
// node and bit for bit the same (rays and contacts walk it in the same
// order), built several times faster: every leaf's corners are read back
// from their quantised form once rather than at every level of the split,
// which is where Bullet's own build spends most of its time.
class MeshTree : public btOptimizedBvh {
 public:
  BT_DECLARE_ALIGNED_ALLOCATOR();

  // What btOptimizedBvh::build(triangles, true, aabbMin, aabbMax) makes.
  void Build(btStridingMeshInterface& triangles, const btVector3& aabbMin, const btVector3& aabbMax);

 private:
  // A leaf's bounds as the split reads them (unquantised) and as the
  // parents merge them (quantised again), worked out once.
  struct Leaf {
    btVector3 centre;
    unsigned short mergeMin[3], mergeMax[3];
  };
  // Builds the nodes of leaves [start, end) and gives their merged box.
  void BuildRange(int start, int end, unsigned short* lo, unsigned short* hi);
  void SwapLeaves(int a, int b);

  btAlignedObjectArray<Leaf> leaves_;
};

}  // namespace eng::physics
