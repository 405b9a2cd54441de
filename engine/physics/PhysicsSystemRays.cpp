#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsSystemImpl.h"

#include "engine/physics/RayBox.h"

#include <cmath>

// Rays in the query world: which colliders a ray may hit, and the walks of
// the broadphase's trees that find its hits.

namespace eng {

bool PhysicsSystem::Impl::Accepts(btBroadphaseProxy* proxy, uint32_t mask) const {
  auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
  int slot = co->getUserIndex();
  if (slot < 0 || slot >= static_cast<int>(colliders.size()) || !colliders[slot]) return false;
  Collider* c = colliders[slot]->collider.get();
  if (!c) return false;
  int layer = c->gameObject().layer();
  if (!(layer >= 0 && layer < 32 && ((mask >> layer) & 1u))) return false;
  MeshShapes::Ready(co->getCollisionShape());
  return true;
}

bool PhysicsSystem::Impl::AnyRay::needsCollision(btBroadphaseProxy* proxy) const {
  if (!impl.Accepts(proxy, mask)) return false;
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const auto* shape = object->getCollisionShape();
  const MeshTree* tree = MeshShapes::Tree(shape);
  if (!tree) return true;  // Bullet tests it
  // The ray in the mesh's own space, as Bullet puts it there.
  const btTransform toLocal = object->getWorldTransform().inverse();
  const btStridingMeshInterface& triangles = *static_cast<const btBvhTriangleMeshShape*>(shape)->getMeshInterface();
  // Bullet asks through a const view of the callback it was handed; the
  // callback itself is ours and not const.
  if (tree->AnyHit(triangles, toLocal * from, toLocal * to, m_closestHitFraction, m_flags))
    const_cast<AnyRay*>(this)->Hit(object);
  return false;  // tested here
}

namespace {

// Bullet's broadphase ray walk: both trees, the fixed one second, each node
// whose box the ray crosses (by the same test), the second child before the
// first. Hands each object reached to `reach`, in that order, until it
// returns true.
template <class Reach>
void WalkRay(const btDbvtBroadphase& broadphase, const RayBox& box, std::vector<const btDbvtNode*>& stack,
             Reach&& reach) {
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
      if (!box.Crosses(bounds)) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
        continue;
      }
      if (reach(*static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject))) return;
    }
  }
}

// What Bullet's world ray test does with each object its walk reaches: the
// object tested, if the ray looks at it, with the ray's ends as it hands
// them over.
class ObjectTest {
 public:
  ObjectTest(const btVector3& a, const btVector3& b) {
    from_.setIdentity();
    from_.setOrigin(a);
    to_.setIdentity();
    to_.setOrigin(b);
  }
  void operator()(btCollisionObject& object, btCollisionWorld::RayResultCallback& ray) const {
    if (ray.needsCollision(object.getBroadphaseHandle()))
      btCollisionWorld::rayTestSingle(from_, to_, &object, object.getCollisionShape(), object.getWorldTransform(), ray);
  }

 private:
  btTransform from_, to_;
};

}  // namespace

bool PhysicsSystem::Impl::AnyHit(AnyRay& ray) {
  const ObjectTest test(ray.from, ray.to);
  WalkRay(queryBroadphase, RayBox(ray.from, ray.to), rayStack, [&](btCollisionObject& object) {
    test(object, ray);
    return ray.hasHit();
  });
  return ray.hasHit();
}

void PhysicsSystem::Impl::NearestHit(ClosestRay& ray) {
  const ObjectTest test(ray.m_rayFromWorld, ray.m_rayToWorld);
  auto id = [this](const btCollisionObject& object) { return colliders[object.getUserIndex()]->id; };
  WalkRay(queryBroadphase, RayBox(ray.m_rayFromWorld, ray.m_rayToWorld), rayStack, [&](btCollisionObject& object) {
    // Bullet takes a hit only when it is strictly nearer than the one kept.
    // For a collider made before the one kept, the bar is raised by the
    // least step a fraction can take, so that a hit at the very same
    // distance is taken too (nothing lies between the two values); when the
    // collider has none, the bar goes back where it was.
    const btScalar kept = ray.m_closestHitFraction;
    const bool earlier = ray.hasHit() && id(object) < id(*ray.m_collisionObject);
    if (earlier) ray.m_closestHitFraction = std::nextafter(kept, btScalar(2));
    test(object, ray);
    if (earlier && ray.m_collisionObject != &object) ray.m_closestHitFraction = kept;
    return ray.m_closestHitFraction == btScalar(0);  // nothing can be nearer
  });
}

}  // namespace eng
