#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

class Collider;
class Rigidbody;

// The world's physics (Bullet underneath): world.GetSystem<PhysicsSystem>().
// Each fixed step (one Bullet step of exactly the fixed time, so runs
// repeat bit for bit):
//   1. static colliders and kinematic bodies take their transforms' current
//      placement, a dynamic body whose transform was moved is teleported;
//   2. the simulation steps and dynamic bodies write their placement back;
//   3. trigger overlaps are found and reported.
// A pair of colliders is reported when at least one is a trigger, at least
// one belongs to a body (not the same body) and they overlap (penetrate by
// more than 1e-4; merely touching is not overlapping). The first step of an
// overlap calls OnTriggerEnter(other), every later step OnTriggerStay(other);
// there is no exit report. For each collider of the pair the report goes to
// the behaviours on its body's object and, when it is a trigger, to those on
// its own object (once when that is the same object), disabled behaviours
// included. Reports are collected first and delivered in a fixed order
// after the step; one whose object, collider or other collider has been
// destroyed, deactivated or disabled meanwhile is dropped.
class PhysicsSystem : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  void AfterFixedUpdate(float dt) override { Step(dt); }
  void Step(float dt);

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
               RaycastHit& hit);
  // Whether the ray hits anything, as the call above answers it but without
  // looking for the nearest hit.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     uint32_t layerMask);

  const Vec3& gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);

  int colliderCount() const;  // colliders taking part
  int bodyCount() const;      // bodies taking part

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Impl;

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void ApplyBodySettings(Rigidbody& b);  // kinematic, mass, gravity, drag, constraints changed
  Vec3 BodyVelocity(const Rigidbody& b) const;
  Vec3 BodyAngularVelocity(const Rigidbody& b) const;
  void SetBodyVelocity(Rigidbody& b, const Vec3& v);
  void SetBodyAngularVelocity(Rigidbody& b, const Vec3& w);
  void AddBodyForce(Rigidbody& b, const Vec3& f, int mode);

  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
};

}  // namespace eng
