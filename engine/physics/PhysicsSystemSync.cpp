#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsSystemImpl.h"

#include "engine/core/SceneChanges.h"

// Colliders and bodies brought in step with the scene: shapes, placement in
// the two worlds, compound children, mass, and the refresh that finds what
// changed.

namespace eng {

PhysicsSystem::Impl::Impl() {
  dyn.setForceUpdateAllAabbs(false);
  query.setForceUpdateAllAabbs(false);
  query.getPairCache()->setOverlapFilterCallback(&filter);
  // The query world's pairs are wanted once a step, for the trigger reports,
  // not after every move (a collider moves several times a step as rays are
  // cast): they are found when the step asks. The tree itself changes just
  // as before, so rays walk it in the same order.
  queryBroadphase.m_deferedcollide = true;
  queryDispatcher.setNearCallback(&Impl::NearCallback);
  dynDispatcher.setNearCallback(&Impl::DynNearCallback);
}

PhysicsSystem::Impl::~Impl() {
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

BodyEntry* PhysicsSystem::Impl::Body(int slot) const {
  return slot >= 0 && slot < static_cast<int>(bodies.size()) ? bodies[slot].get() : nullptr;
}

void PhysicsSystem::Impl::BuildShape(ColliderEntry& e, const Collider::Shape& d, const Vec3& scale) {
  e.shape.reset();  // first, so that the same mesh again finds its shape unused
  BulletShape made = BulletShape::Make(d, scale, meshShapes);
  e.kind = d.kind;
  e.builtMesh = d.kind == Collider::Shape::Kind::Mesh ? d.mesh : nullptr;
  e.shape = std::move(made.shape);
  e.offset = made.offset;
  e.concave = made.concave;
}

btTransform PhysicsSystem::Impl::WorldTransform(const ColliderEntry& e, const Pose& pose) const {
  return ToBt(pose.p + pose.q * e.offset, pose.q);
}

btTransform PhysicsSystem::Impl::ChildRel(const ColliderEntry& e, const Collider& c, const BodyEntry& b) const {
  Pose rel = Pose::Relative(c.transform(), b.body->transform(), b.pose.s);
  return ToBt(rel.p + rel.q * e.offset, rel.q);
}

btTransform PhysicsSystem::Impl::Shifted(const btTransform& rel, const Vec3& com) const {
  return btTransform(rel.getBasis(), rel.getOrigin() - ToBt(com));
}

int PhysicsSystem::Impl::ChildIndex(const btCompoundShape& compound, const btCollisionShape* shape) const {
  for (int i = 0; i < compound.getNumChildShapes(); ++i)
    if (compound.getChildShape(i) == shape) return i;
  return -1;
}

void PhysicsSystem::Impl::Detach(ColliderEntry& e) {
  if (e.inQuery) query.removeCollisionObject(&e.query);
  if (e.inSolid) dyn.removeCollisionObject(&e.solid);
  e.inQuery = e.inSolid = false;
  if (BodyEntry* b = Body(e.compoundBody)) {
    b->compound.removeChildShape(e.shape.get());
    b->massDirty = true;
  }
  e.compoundBody = -1;
}

void PhysicsSystem::Impl::Attach(ColliderEntry& e, const Collider& c, const Pose& pose) {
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
  ReadPose(*b);
  e.childRel = ChildRel(e, c, *b);
  b->compound.addChildShape(Shifted(e.childRel, b->com), e.shape.get());
  e.compoundBody = e.bodySlot;
  b->massDirty = true;
}

void PhysicsSystem::Impl::SyncPose(ColliderEntry& e, const Collider& c, const Pose& pose) {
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

btTransform PhysicsSystem::Impl::BodyTransform(const BodyEntry& b, const Pose& pose) const {
  return ToBt(pose.p + pose.q * b.com, pose.q);
}

void PhysicsSystem::Impl::SetMassProps(BodyEntry& b) {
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

void PhysicsSystem::Impl::ApplyGravity(BodyEntry& b) {
  if (b.body->useGravity()) {
    b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(ToBt(gravity));
  } else {
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsSystem::Impl::AddToWorld(BodyEntry& b) {
  bool solid = b.rb->getCollisionShape() == &b.compound;
  ApplyGravity(b);
  // A kinematic body with nothing solid neither moves by the step nor meets
  // anything in it: the world would only keep re-boxing it in its tree.
  if (b.kinematic && !solid) return;
  int group = b.kinematic ? kKinBody : kDynBody;
  int mask = !solid ? 0 : b.kinematic ? kDynBody : (kDynStatic | kDynBody | kKinBody);
  dyn.addRigidBody(b.rb.get(), group, mask);
  // Bullet puts mass-less (kinematic) bodies to sleep on entry; ours always move.
  b.rb->forceActivationState(DISABLE_DEACTIVATION);
  b.inWorld = true;
}

void PhysicsSystem::Impl::RemoveFromWorld(BodyEntry& b) {
  if (b.inWorld) dyn.removeRigidBody(b.rb.get());
  b.inWorld = false;
}

// Puts the centre of mass at the volume-weighted centre of the solid
// colliders and refreshes mass and inertia; the object stays where it is.
void PhysicsSystem::Impl::RecomputeMass(BodyEntry& b) {
  b.massDirty = false;
  ReadPose(b);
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
  if (b.inWorld) dyn.updateSingleAabb(b.rb.get());
}

void PhysicsSystem::Impl::ReadPose(BodyEntry& b) {
  if (!b.body->transform().ChangedSince(b.synced)) return;
  b.pose = b.poses.World(b.body->transform());
  b.synced = b.readIn = Transform::changeCount();
}

PhysicsSystem::Impl::Seen PhysicsSystem::Impl::Now() const {
  return {Transform::changeCount(), Collider::changeCount(), MeshFilter::changeCount(), structure};
}

// Brings Bullet up to date with the scene: which colliders belong to which
// body, their shapes and their placement. Only what changed since the last
// refresh is looked at: a collider whose transform chain, shape, trigger
// flag and body are as they were keeps its entry as it is.
void PhysicsSystem::Impl::Refresh() {
  Seen now = Now();
  if (now == refreshed) return;
  bool reshaped = false;
  // A body out of the dynamics world is read when a collider joins it or it
  // joins the world (ReadPose).
  for (auto& bp : bodies)
    if (bp && bp->body && bp->inWorld) ReadPose(*bp);
  // With no shape, trigger flag or membership changed since the last
  // refresh, every entry is as that refresh left it but for its placement
  // and, for a mesh collider, the mesh it reads.
  const bool onlyMoves = now.shapes == refreshed.shapes && now.structure == refreshed.structure;
  // A mesh collider's source (its filter and that filter's mesh) changes
  // only with a SetMesh or a filter gone (MeshFilter::changeCount) or with a
  // component attached, removed or asked to be (SceneChanges::structure):
  // with neither, an unmoved mesh collider is as the last refresh left it.
  const uint64_t scene = SceneChanges::structure();
  const bool sourcesKept = onlyMoves && now.meshes == refreshed.meshes && scene == refreshedScene;
  // The newest change up a collider's parent chain. Colliders of one object
  // sit next to each other here, so the chain is walked once per parent.
  const Transform* walkedParent = nullptr;
  uint64_t parentChange = 0;
  auto look = [&](ColliderEntry& e) {
    Collider* c = e.collider.get();
    if (!c) return;
    const Transform& t = *e.transform;
    if (t.parent() != walkedParent) {
      walkedParent = t.parent();
      parentChange = 0;
      for (const Transform* a = walkedParent; a; a = a->parent()) parentChange = std::max(parentChange, a->version());
    }
    bool moved = t.version() > e.synced || parentChange > e.synced;
    if (!moved && onlyMoves && (sourcesKept || e.kind != Collider::Shape::Kind::Mesh)) return;
    uint64_t source = c->sourceVersion();
    if (!moved && !e.rebuild && !e.reattach && c->shapeVersion() == e.builtVersion && source == e.builtSource &&
        c->isTrigger() == e.trigger && e.attachEpoch == bodyEpoch)
      return;
    e.synced = now.transforms;
    Pose pose;
    // A collider on its body's own object stands where the body was just read.
    if (BodyEntry* b = Body(e.bodySlot);
        b && b->body && b->readIn == now.transforms && &b->body->transform() == &c->transform()) {
      pose = b->pose;
      e.poses.Record(c->transform());
    } else {
      pose = e.poses.World(c->transform());
    }
    const bool chainChanged = e.poses.TakeChainChanged();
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
      return;
    }
    Detach(e);
    if (reshape) {
      if (!haveShape) d = c->shape();
      BuildShape(e, d, pose.s);
      reshaped = true;
      e.builtVersion = c->shapeVersion();
      e.builtScale = pose.s;
    }
    e.trigger = c->isTrigger();
    if (e.bodySlot != bodySlot) bodyCollidersStale = true;
    e.bodySlot = bodySlot;
    e.rebuild = e.reattach = false;
    e.pose = pose;
    Attach(e, *c, pose);
  };
  // With nothing but moves since the last refresh, only the hierarchies in
  // which something moved are looked at; their colliders are taken in slot
  // order all the same, as the broadphase is handed their new bounds in it.
  const std::vector<int>* only = nullptr;
  int changedGroups = -1;  // unknown: every collider is looked at
  if (sourcesKept && groupsScene == scene && groupsStructure == now.structure) {
    changedGroups = 0;
    for (const RootGroup& g : rootGroups)
      if (g.root->changedBelow() > refreshed.transforms) {
        ++changedGroups;
        only = &g.slots;
      }
  }
  if (changedGroups == 1) {
    for (int slot : *only)
      if (auto& ep = colliders[slot]) look(*ep);
  } else if (changedGroups != 0) {
    for (auto& ep : colliders)
      if (ep) look(*ep);
  }
  for (auto& bp : bodies)
    if (bp && bp->body && bp->massDirty) RecomputeMass(*bp);
  if (reshaped) meshShapes.Trim();
  refreshed = Now();
  refreshedScene = SceneChanges::structure();
  if (groupsScene != refreshedScene || groupsStructure != structure) GroupByRoot();
}

void PhysicsSystem::Impl::GroupByRoot() {
  // The lists keep their room; a group left empty is dropped at the end.
  for (RootGroup& g : rootGroups) g.slots.clear();
  // Neighbouring slots mostly share a parent, and so a group.
  const Transform* lastParent = nullptr;
  size_t group = 0;
  for (int slot = 0; slot < static_cast<int>(colliders.size()); ++slot) {
    const ColliderEntry* e = colliders[slot].get();
    if (!e || !e->collider.get()) continue;  // looked at only to be passed over
    const Transform* parent = e->transform->parent();
    if (!parent || parent != lastParent) {
      lastParent = parent;
      const Transform* root = e->transform;
      while (root->parent()) root = root->parent();
      auto g = std::find_if(rootGroups.begin(), rootGroups.end(), [root](const RootGroup& x) { return x.root == root; });
      if (g == rootGroups.end()) g = rootGroups.insert(rootGroups.end(), RootGroup{root, {}});
      group = static_cast<size_t>(g - rootGroups.begin());
    }
    rootGroups[group].slots.push_back(slot);
  }
  std::erase_if(rootGroups, [](const RootGroup& g) { return g.slots.empty(); });
  groupsScene = SceneChanges::structure();
  groupsStructure = structure;
}

}  // namespace eng
