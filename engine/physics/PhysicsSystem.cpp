/*
 * Registers colliders and bodies with Bullet, advances the simulation and answers rays. Each
 * registered component gets a slot in the Impl's lists; a collider's slot is also the user index
 * of its Bullet objects, which leads from a ray hit back to its entry. Step and the ray queries
 * call Refresh before they use Bullet, so scene changes made in between are seen. Step then runs
 * in a fixed order: poses in, simulation, poses out, trigger reports last, because their callbacks
 * may change the scene.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/PhysicsSystemImpl.h"

namespace eng {

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) { SetGravity(gravity_); }

// Defined here, where Impl is a complete type, as its unique_ptr needs in order to delete it.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::SetGravity(const Vec3& g) {
  gravity_ = g;
  impl_->gravity = g;
  impl_->dyn.setGravity(ToBt(g));
  // A Bullet body keeps a gravity of its own, so bodies already registered are gone through one by
  // one.
  for (auto& b : impl_->bodies)
    if (b && b->body) impl_->ApplyGravity(*b);
}

int PhysicsSystem::colliderCount() const { return impl_->liveColliders; }
int PhysicsSystem::bodyCount() const { return impl_->liveBodies; }

// ---- registration ----

namespace {
// A free slot of the list (reused first), grown by one when none is free.
template <class T>
int TakeSlot(std::vector<T>& list, std::vector<int>& free) {
  if (!free.empty()) {
    int slot = free.back();
    free.pop_back();
    return slot;
  }
  // Lists only grow and freed slots stay as null, so an index held elsewhere never shifts. With
  // three entries and none free, the new slot is 3 and holds null until the caller fills it.
  list.emplace_back();
  return static_cast<int>(list.size()) - 1;
}
}  // namespace

void PhysicsSystem::AddCollider(Collider& c) {
  if (c.slot_ >= 0) return;
  Impl& m = *impl_;
  int slot = TakeSlot(m.colliders, m.freeColliders);
  auto e = std::make_unique<ColliderEntry>();
  e->collider = Ref<Collider>(&c);
  e->transform = &c.transform();
  // Slots are reused but ids count upwards, and bodies draw from the same counter. Overlap keys
  // and equal-distance hits go by id, so a newcomer in an old slot is not taken for its
  // predecessor.
  e->id = m.nextId++;
  e->query.setUserIndex(slot);
  e->solid.setUserIndex(slot);
  m.colliders[slot] = std::move(e);
  c.slot_ = slot;
  ++m.liveColliders;
  ++m.structure;
}

void PhysicsSystem::RemoveCollider(Collider& c) {
  Impl& m = *impl_;
  int slot = c.slot_;
  c.slot_ = -1;
  if (slot < 0 || slot >= static_cast<int>(m.colliders.size()) || !m.colliders[slot]) return;
  // Bullet's worlds hold plain pointers to the objects inside the entry, so it must leave them
  // before it is destroyed.
  m.Detach(*m.colliders[slot]);
  m.colliders[slot].reset();
  m.freeColliders.push_back(slot);
  m.bodyCollidersStale = true;
  --m.liveColliders;
  ++m.structure;
}

void PhysicsSystem::AddBody(Rigidbody& r) {
  if (r.slot_ >= 0) return;
  Impl& m = *impl_;
  int slot = TakeSlot(m.bodies, m.freeBodies);
  auto b = std::make_unique<BodyEntry>();
  b->body = Ref<Rigidbody>(&r);
  b->id = m.nextId++;
  b->kinematic = r.isKinematic();
  // Starts with mass 0 and the empty shape as placeholders; SetMassProps runs once the pose is set
  // and before the body joins the world.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &b->empty, btVector3(0, 0, 0));
  b->rb = std::make_unique<btRigidBody>(info);
  b->pose = b->written = Pose::World(r.transform());
  btTransform t = m.BodyTransform(*b, b->pose);
  b->rb->setWorldTransform(t);
  b->rb->setInterpolationWorldTransform(t);
  m.SetMassProps(*b);
  m.AddToWorld(*b);
  if (!b->kinematic) {
    b->rb->setLinearVelocity(ToBt(r.velocity_));
    b->rb->setAngularVelocity(ToBt(r.angularVelocity_));
  }
  m.bodies[slot] = std::move(b);
  r.slot_ = slot;
  ++m.liveBodies;
  ++m.bodyEpoch;
  ++m.structure;
}

void PhysicsSystem::RemoveBody(Rigidbody& r) {
  Impl& m = *impl_;
  int slot = r.slot_;
  r.slot_ = -1;
  BodyEntry* b = m.Body(slot);
  if (!b) return;
  // Colliders name their body by slot, which the next AddBody may hand to another body, and the
  // compound holds their shapes. They are detached while the body still exists and marked to be
  // placed again.
  for (auto& e : m.colliders)
    if (e && (e->bodySlot == slot || e->compoundBody == slot)) {
      m.Detach(*e);
      e->bodySlot = -1;
      e->reattach = true;
    }
  m.bodyCollidersStale = true;
  m.RemoveFromWorld(*b);
  m.bodies[slot].reset();
  m.freeBodies.push_back(slot);
  --m.liveBodies;
  ++m.bodyEpoch;
  ++m.structure;
}

void PhysicsSystem::ApplyBodySettings(Rigidbody& r) {
  Impl& m = *impl_;
  BodyEntry* b = m.Body(r.slot_);
  if (!b) return;
  ++m.structure;
  if (b->kinematic != r.isKinematic()) {
    // Bullet takes a body's filter group and mask when it joins a world, so a switch between
    // kinematic and dynamic means leaving and joining again. The velocities are cleared so that
    // none carries over.
    m.RemoveFromWorld(*b);
    b->kinematic = r.isKinematic();
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->clearForces();
    // Start from where the object stands now, not where Bullet last had it.
    b->pose = b->written = Pose::World(r.transform());
    b->synced = Transform::changeCount();
    btTransform t = m.BodyTransform(*b, b->pose);
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    m.SetMassProps(*b);
    m.AddToWorld(*b);
  } else {
    m.SetMassProps(*b);
    m.ApplyGravity(*b);
  }
}

Vec3 PhysicsSystem::BodyVelocity(const Rigidbody& r) const {
  BodyEntry* b = impl_->Body(r.slot_);
  return b ? FromBt(b->rb->getLinearVelocity()) : Vec3(0);
}

Vec3 PhysicsSystem::BodyAngularVelocity(const Rigidbody& r) const {
  BodyEntry* b = impl_->Body(r.slot_);
  return b ? FromBt(b->rb->getAngularVelocity()) : Vec3(0);
}

void PhysicsSystem::SetBodyVelocity(Rigidbody& r, const Vec3& v) {
  // A kinematic body's velocity comes from its placements, so setting one is ignored. Vectors with
  // a NaN or infinity are dropped too, as they would spread into the pose.
  if (BodyEntry* b = impl_->Body(r.slot_); b && !b->kinematic && Finite(v)) b->rb->setLinearVelocity(ToBt(v));
}

void PhysicsSystem::SetBodyAngularVelocity(Rigidbody& r, const Vec3& w) {
  if (BodyEntry* b = impl_->Body(r.slot_); b && !b->kinematic && Finite(w)) b->rb->setAngularVelocity(ToBt(w));
}

void PhysicsSystem::AddBodyForce(Rigidbody& r, const Vec3& f, int mode) {
  BodyEntry* b = impl_->Body(r.slot_);
  if (!b || b->kinematic || !Finite(f)) return;
  btRigidBody& rb = *b->rb;
  switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force: rb.applyCentralForce(ToBt(f)); break;
    // Bullet divides a force by the mass, so multiplying first cancels that: an acceleration of 3
    // on a mass of 2 goes in as a force of 6.
    case ForceMode::Acceleration: rb.applyCentralForce(ToBt(f * r.mass())); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange:
      // Setting a velocity bypasses the linear factor that Bullet applies to forces and impulses,
      // so it is applied here to keep locked axes still.
      rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(f) * rb.getLinearFactor());
      break;
  }
}

// ---- the step ----

bool PhysicsSystem::Impl::Quiet() {
  if (dynMembers != dyn.members) {
    dynMembers = dyn.members;
    int groups = 0, masks = 0;
    const btCollisionObjectArray& objects = dyn.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (const btBroadphaseProxy* p = objects[i]->getBroadphaseHandle()) {
        groups |= p->m_collisionFilterGroup;
        masks |= p->m_collisionFilterMask;
      }
    // Joining all groups and all masks errs towards a search. Static (1) and kinematic (4) objects
    // that look only for dynamic ones (2) give 5 & 2 = 0, so no pair can form; one dynamic body
    // makes the groups 7 and the result nonzero.
    dynFiltersApart = (groups & masks) == 0;
  }
  return dynFiltersApart && dynBroadphase.getOverlappingPairCache()->getNumOverlappingPairs() == 0;
}

void PhysicsSystem::Step(float dt) {
  Impl& m = *impl_;
  if (dt <= 0) return;
  m.Refresh();
  for (auto& bp : m.bodies) {
    if (!bp || !bp->body) continue;
    BodyEntry& b = *bp;
    if (!b.inWorld) continue;  // kinematic with nothing solid: placed when it joins
    Rigidbody& r = *b.body;
    btTransform t = m.BodyTransform(b, b.pose);
    if (b.kinematic) {
      b.rb->setWorldTransform(t);  // Bullet derives its velocity from the last placement
    } else if (!(b.pose == b.written)) {
      // The pose differs from the one last written, so something other than the step moved the
      // object. Setting the interpolation transform as well makes this a jump, not a motion. An
      // unmoved body keeps Bullet's own transform.
      b.rb->setWorldTransform(t);
      b.rb->setInterpolationWorldTransform(t);
      m.dyn.updateSingleAabb(b.rb.get());
      b.written = b.pose;
    }
    // Depends on dt, so it is set every step. Drag 1 at dt 0.02 gives a damping of about 0.628;
    // Bullet scales velocity by (1 - 0.628)^0.02, about 0.98, which is 1 / 1.02.
    b.rb->setDamping(Damping(r.drag(), dt), Damping(r.angularDrag(), dt));
  }

  m.dynBroadphase.m_deferedcollide = m.Quiet();
  // With 0 as the substep limit Bullet takes a single step of exactly dt and carries no time over
  // to the next call.
  m.dyn.stepSimulation(dt, 0, dt);
  m.dynBroadphase.m_deferedcollide = false;

  for (auto& bp : m.bodies) {
    if (!bp || !bp->body || bp->kinematic) continue;
    BodyEntry& b = *bp;
    const btTransform& t = b.rb->getWorldTransform();
    Quat q = glm::normalize(FromBt(t.getRotation()));
    Transform& tr = b.body->transform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off. With com (0,1,0),
    // no rotation and an origin at height 5, the object goes to height 4.
    tr.SetPosition(FromBt(t.getOrigin()) - q * b.com);
    tr.SetRotation(q);
    // Read back from the transform rather than copied from Bullet: rounding on the way through
    // would otherwise make pose and written differ and pass for a teleport in the next step.
    b.pose = b.written = b.poses.World(tr);
    b.synced = Transform::changeCount();
  }
  // Colliders on bodies follow what the step wrote back; one whose chain is
  // as the refresh left it (a kinematic body's) stands where it was.
  if (m.bodyCollidersStale) {
    m.bodyColliders.clear();
    for (size_t i = 0; i < m.colliders.size(); ++i)
      if (m.colliders[i] && m.colliders[i]->bodySlot >= 0) m.bodyColliders.push_back(static_cast<int>(i));
    m.bodyCollidersStale = false;
  }
  for (int slot : m.bodyColliders) {
    ColliderEntry& e = *m.colliders[slot];
    if (Collider* c = e.collider.get(); c && c->transform().ChangedSince(e.synced)) {
      m.SyncPose(e, *c, e.poses.World(c->transform()));
      e.synced = Transform::changeCount();
    }
  }

  // The step's reports are kept from step to step; a step run from inside
  // a callback (while they are being handed over) makes its own.
  if (m.delivering == 0) {
    m.FindOverlaps(m.stepReports);
    m.Deliver(m.stepReports);
  } else {
    // FindOverlaps empties the list it is given, and the outer Deliver is still reading
    // stepReports.
    Impl::Reports own;
    m.FindOverlaps(own);
    m.Deliver(own);
  }
}

// ---- rays ----

namespace {
// A ray as Bullet takes it: a unit direction and its ends, at most the
// longest ray apart.
struct RaySpan {
  Vec3 dir;
  float reach = 0;
  btVector3 from, to;
  // False for a ray from a point not finite, with no direction or no length.
  bool Make(const Vec3& origin, const Vec3& direction, float maxDistance) {
    float len = glm::length(direction);
    // Written as a negated comparison so that a NaN maxDistance is refused as well.
    if (!Finite(origin) || !std::isfinite(len) || len < 1e-8f || !(maxDistance > 0)) return false;
    dir = direction / len;
    // An infinite maxDistance is cut to kMaxRayLength to keep the end point finite. Hit fractions
    // are of this reach, not of maxDistance: with a reach of 10, a fraction of 0.25 is a distance
    // of 2.5.
    reach = std::min(maxDistance, kMaxRayLength);
    from = ToBt(origin);
    to = ToBt(origin + dir * reach);
    return true;
  }
};
}  // namespace

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                            RaycastHit& hit) {
  RaySpan ray;
  if (!ray.Make(origin, direction, maxDistance)) return false;
  Impl& m = *impl_;
  m.Refresh();
  Impl::ClosestRay cb(ray.from, ray.to, m, layerMask);
  m.NearestHit(cb);
  if (!cb.hasHit()) return false;
  int slot = cb.m_collisionObject->getUserIndex();
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = Normalized(FromBt(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * ray.reach;
  hit.collider = m.colliders[slot]->collider;
  return true;
}

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask) {
  RaySpan ray;
  if (!ray.Make(origin, direction, maxDistance)) return false;
  Impl& m = *impl_;
  m.Refresh();
  Impl::AnyRay cb(ray.from, ray.to, m, layerMask);
  return m.AnyHit(cb);
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                  uint32_t layerMask) {
  std::vector<RaycastHit> out;
  RaySpan ray;
  if (!ray.Make(origin, direction, maxDistance)) return out;
  Impl& m = *impl_;
  m.Refresh();
  Impl::AllRay cb(m, layerMask);
  m.query.rayTest(ray.from, ray.to, cb);
  // Bullet reports hits in the order its trees are walked, so they are sorted by distance, then by
  // id to keep ties in a fixed order.
  std::sort(cb.best.begin(), cb.best.end(), [&m](const Impl::AllRay::Best& a, const Impl::AllRay::Best& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return m.colliders[a.slot]->id < m.colliders[b.slot]->id;
  });
  for (const Impl::AllRay::Best& b : cb.best) {
    RaycastHit h;
    h.distance = b.fraction * ray.reach;
    // AllRay keeps only a fraction and a normal for each collider, so the point is worked out
    // along the ray.
    h.point = origin + ray.dir * h.distance;
    h.normal = Normalized(FromBt(b.normal));
    h.collider = m.colliders[b.slot]->collider;
    out.push_back(h);
  }
  return out;
}

}  // namespace eng
