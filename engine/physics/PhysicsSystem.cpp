#include "engine/physics/PhysicsSystem.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/physics/BulletShape.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Pose.h"
#include "engine/physics/Rigidbody.h"

// Two Bullet worlds share the work:
// - the dynamics world holds what pushes back: static solid colliders and one
//   rigid body per Rigidbody, whose compound shape gathers its solid colliders;
// - the query world holds one object per collider (triggers included); it
//   answers rays and finds the trigger overlaps, pair by pair of colliders.
// Bullet's contact points are cached between steps; the query world's are
// thrown away before each detection so that overlaps are measured afresh.

namespace eng {
using physics::FromBt;
using physics::Pose;
using physics::ToBt;
using physics::BulletShape;

namespace {

constexpr float kOverlapSlop = 1e-4f;  // penetration needed to count as overlapping
constexpr float kMaxRayLength = 1e5f;

// Query world groups: which kinds of collider may form a reported pair.
enum QueryGroup : int { kTriggerStatic = 1, kTriggerBody = 2, kSolidStatic = 4, kSolidBody = 8 };
int QueryMask(int group) {
  switch (group) {
    case kTriggerStatic: return kTriggerBody | kSolidBody;
    case kTriggerBody: return kTriggerStatic | kTriggerBody | kSolidStatic | kSolidBody;
    case kSolidStatic: return kTriggerBody;
    default: return kTriggerStatic | kTriggerBody;  // kSolidBody
  }
}
// Dynamics world groups: static solids, dynamic bodies, kinematic bodies.
enum DynGroup : int { kDynStatic = 1, kDynBody = 2, kKinBody = 4 };

struct ColliderEntry {
  Ref<Collider> collider;
  uint32_t id = 0;
  Collider::Shape::Kind kind = Collider::Shape::Kind::Box;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionShape> shape;  // null while there is nothing to collide with
  std::shared_ptr<const Mesh> builtMesh;    // held so that a new mesh never reuses its address
  Vec3 offset{0, 0, 0};                     // shape centre, scaled, in the collider object's axes
  bool concave = false;
  btCollisionObject query;  // in the query world
  btCollisionObject solid;  // in the dynamics world when static and solid
  bool inQuery = false, inSolid = false;
  int compoundBody = -1;  // body slot whose compound holds the shape
  btTransform childRel;   // shape placement in that body's object frame (before the centre-of-mass shift)
  bool trigger = false;
  int bodySlot = -1;
  bool rebuild = true;   // shape and placement in the worlds
  bool reattach = true;  // placement in the worlds only
  uint32_t builtVersion = 0;
  uint64_t builtSource = 0;  // the collider's sourceVersion() when its shape was last looked at
  uint64_t synced = 0;       // Transform::changeCount() when its placement was last read
  Vec3 builtScale{0, 0, 0};
  uint32_t attachEpoch = 0;
  std::vector<const Transform*> chain;
  Pose pose;  // last world pose given to Bullet
};

struct BodyEntry {
  Ref<Rigidbody> body;
  uint32_t id = 0;
  btCompoundShape compound{true};
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> rb;
  bool inWorld = false;
  bool kinematic = false;
  Vec3 com{0, 0, 0};  // centre of mass in the object's rigid frame
  Pose pose;          // object pose at the last refresh
  Pose written;       // object pose right after the last write-back (or placement)
  uint64_t synced = 0;  // Transform::changeCount() when pose was read
  bool massDirty = true;
};

struct SameBodyFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    int ba = static_cast<btCollisionObject*>(a->m_clientObject)->getUserIndex2();
    int bb = static_cast<btCollisionObject*>(b->m_clientObject)->getUserIndex2();
    return ba == 0 || ba != bb;
  }
};

struct Report {
  Ref<GameObject> target;
  Ref<Collider> self;
  Ref<Collider> other;
  bool enter;
};

struct Overlap {
  uint64_t key;
  int a, b;
};

// Unity-style drag as Bullet damping: v *= 1 / (1 + drag * dt) per step.
float Damping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  float keep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

btVector3 AxisFactors(int flags, int firstBit) {
  return btVector3((flags & (firstBit << 0)) ? 0.0f : 1.0f, (flags & (firstBit << 1)) ? 0.0f : 1.0f,
                   (flags & (firstBit << 2)) ? 0.0f : 1.0f);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

struct PhysicsSystem::Impl {
  btDefaultCollisionConfiguration dynConfig;
  btCollisionDispatcher dynDispatcher{&dynConfig};
  btDbvtBroadphase dynBroadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dynDispatcher, &dynBroadphase, &solver, &dynConfig};
  btDefaultCollisionConfiguration queryConfig;
  btCollisionDispatcher queryDispatcher{&queryConfig};
  btDbvtBroadphase queryBroadphase;
  btCollisionWorld query{&queryDispatcher, &queryBroadphase, &queryConfig};
  SameBodyFilter filter;

  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<int> freeColliders;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<int> freeBodies;
  uint32_t nextId = 1;
  uint32_t bodyEpoch = 1;
  int liveColliders = 0, liveBodies = 0;
  std::vector<uint64_t> overlapping;  // pair keys of the last step, sorted
  bool warnedConcave = false;
  Vec3 gravity{0, -9.81f, 0};

  Impl() {
    dyn.setForceUpdateAllAabbs(false);
    query.setForceUpdateAllAabbs(false);
    query.getPairCache()->setOverlapFilterCallback(&filter);
  }

  ~Impl() {
    for (auto& e : colliders)
      if (e) {
        Detach(*e);
        if (Collider* c = e->collider.get()) c->slot_ = -1;
      }
    for (auto& b : bodies)
      if (b) {
        if (b->inWorld) dyn.removeRigidBody(b->rb.get());
        if (Rigidbody* r = b->body.get()) r->slot_ = -1;
      }
    colliders.clear();
    bodies.clear();
  }

  BodyEntry* Body(int slot) const {
    return slot >= 0 && slot < static_cast<int>(bodies.size()) ? bodies[slot].get() : nullptr;
  }

  // ---- shapes ----

  void BuildShape(ColliderEntry& e, const Collider::Shape& d, const Vec3& scale) {
    e.shape.reset();
    e.triangles.reset();
    BulletShape made = BulletShape::Make(d, scale);
    e.kind = d.kind;
    e.builtMesh = d.kind == Collider::Shape::Kind::Mesh ? d.mesh : nullptr;
    e.shape = std::move(made.shape);
    e.triangles = std::move(made.triangles);
    e.offset = made.offset;
    e.concave = made.concave;
  }

  btTransform WorldTransform(const ColliderEntry& e, const Pose& pose) const {
    return ToBt(pose.p + pose.q * e.offset, pose.q);
  }

  btTransform ChildRel(const ColliderEntry& e, const Collider& c, const BodyEntry& b) const {
    Pose rel = Pose::Relative(c.transform(), b.body->transform(), b.pose.s);
    return ToBt(rel.p + rel.q * e.offset, rel.q);
  }

  btTransform Shifted(const btTransform& rel, const Vec3& com) const {
    return btTransform(rel.getBasis(), rel.getOrigin() - ToBt(com));
  }

  int ChildIndex(const btCompoundShape& compound, const btCollisionShape* shape) const {
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
      if (compound.getChildShape(i) == shape) return i;
    return -1;
  }

  // ---- colliders in the worlds ----

  void Detach(ColliderEntry& e) {
    if (e.inQuery) query.removeCollisionObject(&e.query);
    if (e.inSolid) dyn.removeCollisionObject(&e.solid);
    e.inQuery = e.inSolid = false;
    if (BodyEntry* b = Body(e.compoundBody)) {
      b->compound.removeChildShape(e.shape.get());
      b->massDirty = true;
    }
    e.compoundBody = -1;
  }

  void Attach(ColliderEntry& e, const Collider& c, const Pose& pose) {
    if (!e.shape) return;
    BodyEntry* b = Body(e.bodySlot);
    int group = e.trigger ? (b ? kTriggerBody : kTriggerStatic) : (b ? kSolidBody : kSolidStatic);
    btTransform wt = WorldTransform(e, pose);
    e.query.setCollisionShape(e.shape.get());
    e.query.setWorldTransform(wt);
    e.query.setUserIndex2(b ? static_cast<int>(b->id) : 0);
    e.query.forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    query.addCollisionObject(&e.query, group, QueryMask(group));
    e.inQuery = true;
    if (e.trigger) return;
    if (!b) {
      e.solid.setCollisionShape(e.shape.get());
      e.solid.setWorldTransform(wt);
      e.solid.forceActivationState(ISLAND_SLEEPING);
      dyn.addCollisionObject(&e.solid, kDynStatic, kDynBody);
      e.inSolid = true;
      return;
    }
    if (e.concave) {
      if (!warnedConcave)
        log::Warning("MeshCollider on " + c.gameObject().name() +
                     " belongs to a rigid body: it reports triggers and takes rays but does not push");
      warnedConcave = true;
      return;
    }
    e.childRel = ChildRel(e, c, *b);
    b->compound.addChildShape(Shifted(e.childRel, b->com), e.shape.get());
    e.compoundBody = e.bodySlot;
    b->massDirty = true;
  }

  void SyncPose(ColliderEntry& e, const Collider& c, const Pose& pose) {
    if (BodyEntry* b = Body(e.compoundBody)) {
      btTransform rel = ChildRel(e, c, *b);
      if (!(rel == e.childRel)) {
        e.childRel = rel;
        int i = ChildIndex(b->compound, e.shape.get());
        if (i >= 0) b->compound.updateChildTransform(i, Shifted(rel, b->com), true);
      }
    }
    if (pose == e.pose) return;
    e.pose = pose;
    btTransform wt = WorldTransform(e, pose);
    if (e.inQuery) {
      e.query.setWorldTransform(wt);
      query.updateSingleAabb(&e.query);
    }
    if (e.inSolid) {
      e.solid.setWorldTransform(wt);
      dyn.updateSingleAabb(&e.solid);
    }
  }

  // ---- bodies ----

  btTransform BodyTransform(const BodyEntry& b, const Pose& pose) const {
    return ToBt(pose.p + pose.q * b.com, pose.q);
  }

  void SetMassProps(BodyEntry& b) {
    Rigidbody& r = *b.body;
    int flags = b.rb->getCollisionFlags();
    if (b.kinematic) {
      b.rb->setMassProps(0, btVector3(0, 0, 0));
      b.rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
      btVector3 inertia(0, 0, 0);
      if (b.compound.getNumChildShapes() > 0) b.compound.calculateLocalInertia(r.mass(), inertia);
      else inertia = btVector3(1, 1, 1) * (r.mass() * 0.1f);
      b.rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      b.rb->setMassProps(r.mass(), inertia);
      b.rb->updateInertiaTensor();
    }
    b.rb->setLinearFactor(AxisFactors(r.constraints(), RigidbodyConstraints::FreezePositionX));
    b.rb->setAngularFactor(AxisFactors(r.constraints(), RigidbodyConstraints::FreezeRotationX));
  }

  void ApplyGravity(BodyEntry& b) {
    if (b.body->useGravity()) {
      b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      b.rb->setGravity(ToBt(gravity));
    } else {
      b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b.rb->setGravity(btVector3(0, 0, 0));
    }
  }

  void AddToWorld(BodyEntry& b) {
    bool solid = b.rb->getCollisionShape() == &b.compound;
    int group = b.kinematic ? kKinBody : kDynBody;
    int mask = !solid ? 0 : b.kinematic ? kDynBody : (kDynStatic | kDynBody | kKinBody);
    dyn.addRigidBody(b.rb.get(), group, mask);
    // Bullet puts mass-less (kinematic) bodies to sleep on entry; ours always move.
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
    ApplyGravity(b);
    b.inWorld = true;
  }

  void RemoveFromWorld(BodyEntry& b) {
    if (b.inWorld) dyn.removeRigidBody(b.rb.get());
    b.inWorld = false;
  }

  // Puts the centre of mass at the volume-weighted centre of the solid
  // colliders and refreshes mass and inertia; the object stays where it is.
  void RecomputeMass(BodyEntry& b) {
    b.massDirty = false;
    int n = b.compound.getNumChildShapes();
    std::vector<btTransform> rel(n);
    Vec3 sum(0);
    float volume = 0;
    for (int i = 0; i < n; ++i) {
      rel[i] = b.compound.getChildTransform(i);
      rel[i].setOrigin(rel[i].getOrigin() + ToBt(b.com));
      btVector3 mn, mx;
      b.compound.getChildShape(i)->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 ext = mx - mn;
      float v = std::max(ext.x() * ext.y() * ext.z(), 1e-9f);
      sum += FromBt(rel[i].getOrigin()) * v;
      volume += v;
    }
    b.com = n > 0 ? sum / volume : Vec3(0);
    for (int i = 0; i < n; ++i) b.compound.updateChildTransform(i, Shifted(rel[i], b.com), false);
    if (n > 0) b.compound.recalculateLocalAabb();
    btCollisionShape* want = n > 0 ? static_cast<btCollisionShape*>(&b.compound) : &b.empty;
    if (b.rb->getCollisionShape() != want) {
      RemoveFromWorld(b);
      b.rb->setCollisionShape(want);
      SetMassProps(b);
      AddToWorld(b);
    } else {
      SetMassProps(b);
    }
    btTransform t = BodyTransform(b, b.pose);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    dyn.updateSingleAabb(b.rb.get());
  }

  // What Refresh last saw of the process-wide change counters; all equal
  // now means nothing it reads has changed since.
  struct Seen {
    uint64_t transforms = 0, shapes = 0, meshes = 0, structure = 0;
    bool operator==(const Seen&) const = default;
  };
  Seen refreshed{~0ull, 0, 0, 0};
  uint64_t structure = 1;  // bumped by every collider or body added, removed or reconfigured

  Seen Now() const {
    return {Transform::changeCount(), Collider::changeCount(), MeshFilter::changeCount(), structure};
  }

  // Brings Bullet up to date with the scene: which colliders belong to which
  // body, their shapes and their placement. Only what changed since the last
  // refresh is looked at: a collider whose transform chain, shape, trigger
  // flag and body are as they were keeps its entry as it is.
  void Refresh() {
    Seen now = Now();
    if (now == refreshed) return;
    for (auto& bp : bodies)
      if (bp && bp->body && bp->body->transform().ChangedSince(bp->synced)) {
        bp->pose = Pose::World(bp->body->transform());
        bp->synced = now.transforms;
      }
    for (auto& ep : colliders) {
      if (!ep) continue;
      ColliderEntry& e = *ep;
      Collider* c = e.collider.get();
      if (!c) continue;
      bool moved = c->transform().ChangedSince(e.synced);
      uint64_t source = c->sourceVersion();
      if (!moved && !e.rebuild && !e.reattach && c->shapeVersion() == e.builtVersion && source == e.builtSource &&
          c->isTrigger() == e.trigger && e.attachEpoch == bodyEpoch)
        continue;
      e.synced = now.transforms;
      bool chainChanged = false;
      Pose pose = Pose::World(c->transform(), &e.chain, &chainChanged);
      bool reshape = e.rebuild || c->shapeVersion() != e.builtVersion || !(pose.s == e.builtScale);
      bool replace = reshape || e.reattach || c->isTrigger() != e.trigger;
      int bodySlot = e.bodySlot;
      if (replace || chainChanged || e.attachEpoch != bodyEpoch) {
        Rigidbody* rb = c->attachedRigidbody();
        bodySlot = rb ? rb->slot_ : -1;
        e.attachEpoch = bodyEpoch;
        if (bodySlot != e.bodySlot) replace = true;
      }
      Collider::Shape d;
      bool haveShape = false;
      if (reshape || source != e.builtSource) {
        d = c->shape();
        haveShape = true;
        e.builtSource = source;
        if (d.kind == Collider::Shape::Kind::Mesh && d.mesh != e.builtMesh) reshape = replace = true;
      }
      if (!replace) {
        SyncPose(e, *c, pose);
        continue;
      }
      Detach(e);
      if (reshape) {
        if (!haveShape) d = c->shape();
        BuildShape(e, d, pose.s);
        e.builtVersion = c->shapeVersion();
        e.builtScale = pose.s;
      }
      e.trigger = c->isTrigger();
      e.bodySlot = bodySlot;
      e.rebuild = e.reattach = false;
      e.pose = pose;
      Attach(e, *c, pose);
    }
    for (auto& bp : bodies)
      if (bp && bp->body && bp->massDirty) RecomputeMass(*bp);
    refreshed = Now();
  }

  // ---- trigger reports ----

  void AddReports(const ColliderEntry& self, const ColliderEntry& other, bool enter, std::vector<Report>& out) {
    Collider* c = self.collider.get();
    if (!c) return;
    GameObject* bodyObject = nullptr;
    if (BodyEntry* b = Body(self.bodySlot); b && b->body) {
      bodyObject = &b->body->gameObject();
      out.push_back({Ref<GameObject>(bodyObject), self.collider, other.collider, enter});
    }
    if (self.trigger && &c->gameObject() != bodyObject)
      out.push_back({Ref<GameObject>(&c->gameObject()), self.collider, other.collider, enter});
  }

  std::vector<Report> FindOverlaps() {
    for (int i = 0; i < queryDispatcher.getNumManifolds(); ++i)
      queryDispatcher.getManifoldByIndexInternal(i)->clearManifold();
    query.performDiscreteCollisionDetection();
    std::vector<Overlap> found;
    for (int i = 0; i < queryDispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = queryDispatcher.getManifoldByIndexInternal(i);
      float deepest = std::numeric_limits<float>::infinity();
      for (int j = 0; j < m->getNumContacts(); ++j) deepest = std::min(deepest, m->getContactPoint(j).getDistance());
      if (!(deepest < -kOverlapSlop)) continue;
      int a = m->getBody0()->getUserIndex(), b = m->getBody1()->getUserIndex();
      ColliderEntry* ea = colliders[a].get();
      ColliderEntry* eb = colliders[b].get();
      if (!ea || !eb) continue;
      if (ea->id > eb->id) {
        std::swap(a, b);
        std::swap(ea, eb);
      }
      found.push_back({(uint64_t(ea->id) << 32) | eb->id, a, b});
    }
    std::sort(found.begin(), found.end(), [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
    std::vector<Report> reports;
    std::vector<uint64_t> keys;
    keys.reserve(found.size());
    for (const Overlap& o : found) {
      if (!keys.empty() && keys.back() == o.key) continue;
      keys.push_back(o.key);
      bool enter = !std::binary_search(overlapping.begin(), overlapping.end(), o.key);
      AddReports(*colliders[o.a], *colliders[o.b], enter, reports);
      AddReports(*colliders[o.b], *colliders[o.a], enter, reports);
    }
    overlapping = std::move(keys);
    return reports;
  }

  // ---- rays ----

  bool Accepts(const btCollisionObject* co, uint32_t mask) const {
    int slot = co->getUserIndex();
    if (slot < 0 || slot >= static_cast<int>(colliders.size()) || !colliders[slot]) return false;
    Collider* c = colliders[slot]->collider.get();
    if (!c) return false;
    int layer = c->gameObject().layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
  }

  struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, const Impl& impl, uint32_t mask)
        : ClosestRayResultCallback(from, to), impl(impl), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }
    const Impl& impl;
    uint32_t mask;
  };

  // Keeps the nearest hit of every collider (a mesh may be hit many times).
  struct AllRay : btCollisionWorld::RayResultCallback {
    struct Best {
      int slot;
      float fraction;
      btVector3 normal;
    };
    AllRay(const Impl& impl, uint32_t mask) : impl(impl), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int slot = r.m_collisionObject->getUserIndex();
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      m_collisionObject = r.m_collisionObject;
      for (Best& b : best)
        if (b.slot == slot) {
          if (r.m_hitFraction < b.fraction) b = {slot, r.m_hitFraction, n};
          return m_closestHitFraction;
        }
      best.push_back({slot, r.m_hitFraction, n});
      return m_closestHitFraction;  // keep going: every hit counts
    }
    const Impl& impl;
    uint32_t mask;
    std::vector<Best> best;
  };
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) { SetGravity(gravity_); }

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::SetGravity(const Vec3& g) {
  gravity_ = g;
  impl_->gravity = g;
  impl_->dyn.setGravity(ToBt(g));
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
  m.Detach(*m.colliders[slot]);
  m.colliders[slot].reset();
  m.freeColliders.push_back(slot);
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
  for (auto& e : m.colliders)
    if (e && (e->bodySlot == slot || e->compoundBody == slot)) {
      m.Detach(*e);
      e->bodySlot = -1;
      e->reattach = true;
    }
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
    case ForceMode::Acceleration: rb.applyCentralForce(ToBt(f * r.mass())); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange:
      rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(f) * rb.getLinearFactor());
      break;
  }
}

// ---- the step ----

void PhysicsSystem::Step(float dt) {
  Impl& m = *impl_;
  if (dt <= 0) return;
  m.Refresh();
  for (auto& bp : m.bodies) {
    if (!bp || !bp->body) continue;
    BodyEntry& b = *bp;
    Rigidbody& r = *b.body;
    btTransform t = m.BodyTransform(b, b.pose);
    if (b.kinematic) {
      b.rb->setWorldTransform(t);  // Bullet derives its velocity from the last placement
    } else if (!(b.pose == b.written)) {
      b.rb->setWorldTransform(t);
      b.rb->setInterpolationWorldTransform(t);
      m.dyn.updateSingleAabb(b.rb.get());
      b.written = b.pose;
    }
    b.rb->setDamping(Damping(r.drag(), dt), Damping(r.angularDrag(), dt));
  }

  m.dyn.stepSimulation(dt, 0, dt);

  for (auto& bp : m.bodies) {
    if (!bp || !bp->body || bp->kinematic) continue;
    BodyEntry& b = *bp;
    const btTransform& t = b.rb->getWorldTransform();
    Quat q = glm::normalize(FromBt(t.getRotation()));
    Transform& tr = b.body->transform();
    tr.SetPosition(FromBt(t.getOrigin()) - q * b.com);
    tr.SetRotation(q);
    b.pose = b.written = Pose::World(tr);
    b.synced = Transform::changeCount();
  }
  for (auto& ep : m.colliders)
    if (ep && ep->bodySlot >= 0)
      if (Collider* c = ep->collider.get()) m.SyncPose(*ep, *c, Pose::World(c->transform()));

  std::vector<Report> reports = m.FindOverlaps();

  // Callbacks may destroy, deactivate, reparent or add anything: every
  // report is checked against the scene as it is when its turn comes.
  for (const Report& r : reports) {
    auto live = [&r] {
      GameObject* t = r.target.get();
      Collider* s = r.self.get();
      Collider* o = r.other.get();
      return t && s && o && t->activeInHierarchy() && !t->IsDestroyRequested() && s->isActiveAndEnabled() &&
             o->isActiveAndEnabled() && !s->IsDestroyRequested() && !o->IsDestroyRequested() &&
             !s->gameObject().IsDestroyRequested() && !o->gameObject().IsDestroyRequested();
    };
    if (!live()) continue;
    std::vector<Ref<Behaviour>> receivers;
    for (auto& comp : r.target->components())
      if (auto* beh = ComponentCast<Behaviour>(comp.get())) receivers.emplace_back(beh);
    for (auto& ref : receivers) {
      if (!live()) break;
      Behaviour* beh = ref.get();
      if (!beh || beh->IsDestroyRequested() || &beh->gameObject() != r.target.get()) continue;
      if (r.enter) beh->OnTriggerEnter(*r.other);
      else beh->OnTriggerStay(*r.other);
    }
  }
}

// ---- rays ----

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                            RaycastHit& hit) {
  float len = glm::length(direction);
  if (!Finite(origin) || !std::isfinite(len) || len < 1e-8f || !(maxDistance > 0)) return false;
  Impl& m = *impl_;
  m.Refresh();
  Vec3 dir = direction / len;
  float reach = std::min(maxDistance, kMaxRayLength);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  Impl::ClosestRay cb(from, to, m, layerMask);
  m.query.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  int slot = cb.m_collisionObject->getUserIndex();
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = Normalized(FromBt(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * reach;
  hit.collider = m.colliders[slot]->collider;
  return true;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                  uint32_t layerMask) {
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  if (!Finite(origin) || !std::isfinite(len) || len < 1e-8f || !(maxDistance > 0)) return out;
  Impl& m = *impl_;
  m.Refresh();
  Vec3 dir = direction / len;
  float reach = std::min(maxDistance, kMaxRayLength);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  Impl::AllRay cb(m, layerMask);
  m.query.rayTest(from, to, cb);
  std::sort(cb.best.begin(), cb.best.end(), [&m](const Impl::AllRay::Best& a, const Impl::AllRay::Best& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return m.colliders[a.slot]->id < m.colliders[b.slot]->id;
  });
  for (const Impl::AllRay::Best& b : cb.best) {
    RaycastHit h;
    h.distance = b.fraction * reach;
    h.point = origin + dir * h.distance;
    h.normal = Normalized(FromBt(b.normal));
    h.collider = m.colliders[b.slot]->collider;
    out.push_back(h);
  }
  return out;
}

}  // namespace eng
