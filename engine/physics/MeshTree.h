#pragma once
// Internal to the physics module: a triangle mesh's search tree.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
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

  // Whether the ray from `from` to `to` (in the mesh's own space) hits a
  // triangle of `triangles`, the mesh this tree was built for, nearer than
  // `fraction` of its length: the nodes Bullet's ray walk visits, in its
  // order and each by its own box test, every triangle it reaches read as
  // Bullet reads it and judged by Bullet's own ray-triangle test (with
  // `flags`). The walk ends at the first hit, where Bullet's goes on to the
  // last node.
  bool AnyHit(const btStridingMeshInterface& triangles, const btVector3& from, const btVector3& to, btScalar fraction,
              unsigned flags) const;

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
