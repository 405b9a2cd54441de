/*
 * Forwards ray queries to the PhysicsSystem of whatever World::Current() returns at the time of
 * the call, so callers need no handle on a world. With no current world a query reports a miss, as
 * false or an empty list, and the hit argument is left untouched.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit) {
  World* w = World::Current();
  if (!w) return false;
  return w->GetSystem<PhysicsSystem>().Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask) {
  World* w = World::Current();
  if (!w) return false;
  return w->GetSystem<PhysicsSystem>().Raycast(origin, direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask) {
  World* w = World::Current();
  if (!w) return {};
  return w->GetSystem<PhysicsSystem>().RaycastAll(origin, direction, maxDistance, layerMask);
}

}  // namespace eng
