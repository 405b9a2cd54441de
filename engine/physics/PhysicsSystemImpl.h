#pragma once
// Internal to the physics module: what PhysicsSystem keeps of the scene in
// Bullet. The work is split along its seams:
//   PhysicsSystemSync.cpp      colliders and bodies brought in step with the scene
//   PhysicsSystemContacts.cpp  trigger overlaps found and reported
//   PhysicsSystemRays.cpp      rays
//   PhysicsSystem.cpp          registration, the step and the public queries
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/physics/BulletShape.h"
#include "engine/physics/Collider.h"
#include "engine/physics/OverlapTest.h"
#include "engine/physics/Pose.h"
#include "engine/physics/PoseChain.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

// Two Bullet worlds share the work:
// - the dynamics world holds what pushes back: static solid colliders and one
//   rigid body per Rigidbody, whose compound shape gathers its solid colliders
//   (a kinematic one with none stays out until it has some or turns dynamic);
// - the query world holds one object per collider (triggers included); it
//   answers rays and finds the trigger overlaps, pair by pair of colliders.
// Bullet's contact points are cached between steps; the query world's are
// thrown away before each detection so that overlaps are measured afresh.

namespace eng {
namespace physics {

constexpr float kOverlapSlop = 1e-4f;  // penetration needed to count as overlapping
// The query broadphase's tree of still objects is rebuilt from the top down
// to groups of this many leaves, each group merged bottom up (Bullet's own
// default, 128, makes the rebuild cost more than it saves).
constexpr int kFixedTreeLeafGroup = 8;
// A pair whose depth is plainly this far past the slop, either way, is
// decided without Bullet's general test, which would measure the same give
// or take rounding far below this.
constexpr float kPlainMargin = 2e-3f;
constexpr float kMaxRayLength = 1e5f;

// Query world groups: which kinds of collider may form a reported pair.
enum QueryGroup : int { kTriggerStatic = 1, kTriggerBody = 2, kSolidStatic = 4, kSolidBody = 8 };
inline int QueryMask(int group) {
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
  const Transform* transform = nullptr;  // the collider's, for as long as the entry lives
  uint32_t id = 0;
  Collider::Shape::Kind kind = Collider::Shape::Kind::Box;
  std::shared_ptr<btCollisionShape> shape;  // null while there is nothing to collide with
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
  PoseChain poses;  // its transform's world pose, kept between asks
  Pose pose;        // last world pose given to Bullet
  OverlapTest::SinkHint sink;  // a sphere's: the triangles that last sank it into meshes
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
  PoseChain poses;    // the object's world pose, kept between asks
  Pose pose;          // object pose at the last refresh
  Pose written;       // object pose right after the last write-back (or placement)
  uint64_t synced = 0;  // Transform::changeCount() when pose was read
  uint64_t readIn = 0;  // the refresh (its Seen::transforms) that last read pose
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
inline float Damping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  float keep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

inline btVector3 AxisFactors(int flags, int firstBit) {
  return btVector3((flags & (firstBit << 0)) ? 0.0f : 1.0f, (flags & (firstBit << 1)) ? 0.0f : 1.0f,
                   (flags & (firstBit << 2)) ? 0.0f : 1.0f);
}

// Bullet's default pools hold 4096 contact manifolds and 4096 pair
// algorithms, 4.4 MB a world with every page written up front; a run here
// keeps fewer than ten alive, and Bullet takes more from the heap when a
// pool runs out.
inline btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 128;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
  return info;
}

inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace physics

// The helpers above are this module's own vocabulary.
using namespace physics;

struct PhysicsSystem::Impl {
  // The query world's dispatcher, which knows whose pairs it runs.
  struct QueryDispatcher : btCollisionDispatcher {
    QueryDispatcher(btCollisionConfiguration* config, Impl& impl) : btCollisionDispatcher(config), impl(impl) {}
    Impl& impl;
  };
  // A world that counts its objects coming and going.
  template <class World>
  struct Counted : World {
    using World::World;
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
      World::addCollisionObject(o, group, mask);
      ++members;
    }
    void removeCollisionObject(btCollisionObject* o) override {
      World::removeCollisionObject(o);
      ++members;
    }
    uint64_t members = 0;
  };
  // The query world (the list of its active ones is kept between steps).
  using QueryWorld = Counted<btCollisionWorld>;
  // The dynamics world's broadphase. Its pairs are found as each object
  // moves (Bullet's way), except in a step that Quiet() says can make none:
  // then the moves update the trees just the same but skip the search, and
  // the step's own pass over the pairs runs as always.
  struct DynBroadphase : btDbvtBroadphase {
    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
      const bool skipping = m_deferedcollide;
      m_deferedcollide = false;  // not the whole-tree search a deferred broadphase does here
      btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
      m_deferedcollide = skipping;
    }
  };
  // The dynamics world, whose bodies count too.
  struct DynWorld : Counted<btDiscreteDynamicsWorld> {
    using Counted::Counted;
    void addRigidBody(btRigidBody* b, int group, int mask) override {
      btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
      ++members;
    }
    void removeRigidBody(btRigidBody* b) override {
      btDiscreteDynamicsWorld::removeRigidBody(b);
      ++members;
    }
  };

  btDefaultCollisionConfiguration dynConfig{SmallPools()};
  btCollisionDispatcher dynDispatcher{&dynConfig};
  DynBroadphase dynBroadphase;
  btSequentialImpulseConstraintSolver solver;
  DynWorld dyn{&dynDispatcher, &dynBroadphase, &solver, &dynConfig};
  // Whether no pair can come of the coming step: the dynamics world holds
  // none, and no two of its objects' filters let them pair (with only
  // kinematic bodies and still colliders there, none do: each looks only
  // for moving bodies). A pair search in such a step finds overlaps that
  // the pair cache turns away at once and counts them, and that count is
  // read only where there are pairs.
  bool Quiet();
  uint64_t dynMembers = ~uint64_t(0);  // dyn.members when dynFilters was worked out
  bool dynFiltersApart = false;        // no object's group is in any object's mask
  btDefaultCollisionConfiguration queryConfig{SmallPools()};
  QueryDispatcher queryDispatcher{&queryConfig, *this};
  btDbvtBroadphase queryBroadphase;
  QueryWorld query{&queryDispatcher, &queryBroadphase, &queryConfig};
  SameBodyFilter filter;

  MeshShapes& meshShapes = MeshShapes::Shared();  // the entries hold its shapes
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<int> freeColliders;
  // Slots of the colliders on bodies, in slot order; stale after any
  // collider leaves, or joins or leaves a body.
  std::vector<int> bodyColliders;
  bool bodyCollidersStale = true;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<int> freeBodies;
  uint32_t nextId = 1;
  uint32_t bodyEpoch = 1;
  int liveColliders = 0, liveBodies = 0;
  std::vector<uint64_t> overlapping;      // pair keys of the last step, sorted
  std::vector<uint64_t> overlappingNext;  // this step's, made, then swapped in
  // The overlaps of the detection under way: those decided without Bullet
  // as the pairs are dispatched, then those its contact points tell.
  std::vector<Overlap> plainFound;
  // Objects that came into the query broadphase's tree of those that stay
  // put since it was last rebuilt (FindOverlaps).
  int fixedInserted = 0;
  bool warnedConcave = false;
  Vec3 gravity{0, -9.81f, 0};

  Impl();

  ~Impl();

  BodyEntry* Body(int slot) const;

  // ---- shapes ----

  void BuildShape(ColliderEntry& e, const Collider::Shape& d, const Vec3& scale);

  btTransform WorldTransform(const ColliderEntry& e, const Pose& pose) const;

  btTransform ChildRel(const ColliderEntry& e, const Collider& c, const BodyEntry& b) const;

  btTransform Shifted(const btTransform& rel, const Vec3& com) const;

  int ChildIndex(const btCompoundShape& compound, const btCollisionShape* shape) const;

  // ---- colliders in the worlds ----

  void Detach(ColliderEntry& e);

  void Attach(ColliderEntry& e, const Collider& c, const Pose& pose);

  void SyncPose(ColliderEntry& e, const Collider& c, const Pose& pose);

  // ---- bodies ----

  btTransform BodyTransform(const BodyEntry& b, const Pose& pose) const;

  // Brings b.pose up to date with the body's transform, if that changed.
  void ReadPose(BodyEntry& b);

  void SetMassProps(BodyEntry& b);

  void ApplyGravity(BodyEntry& b);

  void AddToWorld(BodyEntry& b);

  void RemoveFromWorld(BodyEntry& b);

  // Puts the centre of mass at the volume-weighted centre of the solid
  // colliders and refreshes mass and inertia; the object stays where it is.
  void RecomputeMass(BodyEntry& b);

  // What Refresh last saw of the process-wide change counters; all equal
  // now means nothing it reads has changed since.
  struct Seen {
    uint64_t transforms = 0, shapes = 0, meshes = 0, structure = 0;
    bool operator==(const Seen&) const = default;
  };
  Seen refreshed{~0ull, 0, 0, 0};
  uint64_t refreshedScene = ~0ull;  // SceneChanges::structure() at that refresh
  uint64_t structure = 1;  // bumped by every collider or body added, removed or reconfigured

  Seen Now() const;

  // The colliders by the top of their hierarchy, each list in slot order,
  // as of the scene structure and the collider structure they were made
  // for. A hierarchy in which no transform changed since the last refresh
  // holds no collider that moved, so its colliders need no look.
  struct RootGroup {
    const Transform* root;
    std::vector<int> slots;
  };
  std::vector<RootGroup> rootGroups;
  uint64_t groupsScene = ~0ull, groupsStructure = ~0ull;
  void GroupByRoot();

  // Brings Bullet up to date with the scene: which colliders belong to which
  // body, their shapes and their placement. Only what changed since the last
  // refresh is looked at: a collider whose transform chain, shape, trigger
  // flag and body are as they were keeps its entry as it is.
  void Refresh();

  // ---- trigger reports ----

  // The reports of a step, in order. Their room and their references are
  // kept from step to step: a pair that stays reported takes no new
  // references (each one taken or dropped is an atomic count update).
  struct Reports {
    std::vector<Report> items;  // the first `count` are this step's
    size_t count = 0;
    void Put(GameObject& target, const Ref<Collider>& self, const Ref<Collider>& other, bool enter);
  };
  Reports stepReports;

  void AddReports(const ColliderEntry& self, const ColliderEntry& other, bool enter, Reports& out);

  // The reports of the step: the pairs overlapping now, each as an enter or
  // a stay of both its colliders.
  void FindOverlaps(Reports& out);
  // The bounds of the query world's active objects brought up to date.
  void UpdateQueryBounds();
  std::vector<btCollisionObject*> queryActive;  // in the world's order, as of queryMembers
  uint64_t queryMembers = ~0ull;
  // The query world's narrow phase for one pair: a plain case is decided
  // by OverlapTest, any other is left to Bullet's contact points.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  // The dynamics world's narrow phase: Bullet's own, on shapes made ready.
  static void DynNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  void NearPair(btBroadphasePair& pair, const btDispatcherInfo& info);
  // Hands the reports of a step to their behaviours, in order.
  void Deliver(const Reports& reports);
  // The behaviours on a report's target, as its components stand; kept
  // while no component anywhere comes or goes (SceneChanges::structure).
  struct Receivers {
    const GameObject* target;
    std::vector<Ref<Behaviour>> list;
  };
  std::vector<Receivers> receivers;
  uint64_t receiversAt = ~0ull;
  int delivering = 0;  // Deliver calls under way
  const std::vector<Ref<Behaviour>>& ReceiversOf(GameObject& target);
  static void BehavioursOf(GameObject& target, std::vector<Ref<Behaviour>>& out);

  // ---- rays ----

  // Whether a ray with this layer mask looks at the proxy's collider; one
  // it does look at has its shape made ready for it.
  bool Accepts(btBroadphaseProxy* proxy, uint32_t mask) const;

  struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, const Impl& impl, uint32_t mask)
        : ClosestRayResultCallback(from, to), impl(impl), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return impl.Accepts(proxy, mask); }
    const Impl& impl;
    uint32_t mask;
  };

  // Whether anything is hit at all: the first hit ends the search (a zero
  // fraction stops Bullet's walk of further objects). Hits are accepted as
  // the nearest-hit search accepts them, and that search has a hit exactly
  // when some object it walks has one, so the answer is the same. A mesh of
  // the shared set is walked here rather than by Bullet, with Bullet's own
  // steps, to its first hit triangle (MeshTree::AnyHit).
  struct AnyRay : btCollisionWorld::RayResultCallback {
    AnyRay(const btVector3& from, const btVector3& to, const Impl& impl, uint32_t mask)
        : from(from), to(to), impl(impl), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
      Hit(r.m_collisionObject);
      return 0;
    }
    void Hit(const btCollisionObject* object) {
      m_collisionObject = object;
      m_closestHitFraction = 0;
    }
    btVector3 from, to;
    const Impl& impl;
    uint32_t mask;
  };

  // Whether the ray of `ray` hits anything it looks at: the objects Bullet's
  // broadphase walk reaches (each leaf of either tree whose box and whose
  // parents' boxes the ray crosses, by the same test), each tested as
  // Bullet's ray test does, until the first hit. Bullet's walk visits the
  // rest of both trees after that; the answer is the same, since it is
  // only whether some object reached has a hit.
  bool AnyHit(AnyRay& ray);
  // The nearest hit of `ray`: the objects Bullet's broadphase walk reaches,
  // each tested as Bullet's world ray test does. Of two colliders hit at
  // exactly the same distance (two road pieces meeting under the ray) the
  // one made first is kept, as RaycastAll orders them; Bullet keeps the one
  // its walk reaches first, which depends on how its trees were built up.
  void NearestHit(ClosestRay& ray);
  std::vector<const btDbvtNode*> rayStack;  // the walks', its room kept

  // Keeps the nearest hit of every collider (a mesh may be hit many times).
  struct AllRay : btCollisionWorld::RayResultCallback {
    struct Best {
      int slot;
      float fraction;
      btVector3 normal;
    };
    AllRay(const Impl& impl, uint32_t mask) : impl(impl), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return impl.Accepts(proxy, mask); }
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

}  // namespace eng
