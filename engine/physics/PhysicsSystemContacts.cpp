#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsSystemImpl.h"

#include <cstring>

#include "engine/core/SceneChanges.h"

// Trigger overlaps found in the query world and turned into reports.

namespace eng {

void PhysicsSystem::Impl::Reports::Put(GameObject& target, const Ref<Collider>& self, const Ref<Collider>& other,
                                       bool enter) {
  if (count == items.size()) items.emplace_back();
  Report& r = items[count++];
  // A reference to the same living object is the one already there (as a
  // Ref's assignment keeps it too).
  if (r.target.get() != &target) r.target = Ref<GameObject>(&target);
  r.self = self;
  r.other = other;
  r.enter = enter;
}

void PhysicsSystem::Impl::AddReports(const ColliderEntry& self, const ColliderEntry& other, bool enter, Reports& out) {
  Collider* c = self.collider.get();
  if (!c) return;
  GameObject* bodyObject = nullptr;
  if (BodyEntry* b = Body(self.bodySlot); b && b->body) {
    bodyObject = &b->body->gameObject();
    out.Put(*bodyObject, self.collider, other.collider, enter);
  }
  if (self.trigger && &c->gameObject() != bodyObject) out.Put(c->gameObject(), self.collider, other.collider, enter);
}

void PhysicsSystem::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info) {
  static_cast<QueryDispatcher&>(dispatcher).impl.NearPair(pair, info);
}

void PhysicsSystem::Impl::NearPair(btBroadphasePair& pair, const btDispatcherInfo& info) {
  const auto* oa = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* ob = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!queryDispatcher.needsCollision(oa, ob)) return;
  MeshShapes::Ready(const_cast<btCollisionShape*>(oa->getCollisionShape()));
  MeshShapes::Ready(const_cast<btCollisionShape*>(ob->getCollisionShape()));
  ColliderEntry* ea = colliders[oa->getUserIndex()].get();
  ColliderEntry* eb = colliders[ob->getUserIndex()].get();
  switch (OverlapTest::Test(*oa, *ob, kOverlapSlop, kPlainMargin, ea ? &ea->sink : nullptr, eb ? &eb->sink : nullptr)) {
    case OverlapTest::Outcome::Apart: return;
    case OverlapTest::Outcome::Overlap: {
      int a = oa->getUserIndex(), b = ob->getUserIndex();
      uint32_t ia = colliders[a]->id, ib = colliders[b]->id;
      if (ia > ib) {
        std::swap(a, b);
        std::swap(ia, ib);
      }
      plainFound.push_back({(uint64_t(ia) << 32) | ib, a, b});
      return;
    }
    case OverlapTest::Outcome::Unsure: break;
  }
  btCollisionDispatcher::defaultNearCallback(pair, queryDispatcher, info);
}

void PhysicsSystem::Impl::DynNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                          const btDispatcherInfo& info) {
  for (btBroadphaseProxy* p : {pair.m_pProxy0, pair.m_pProxy1})
    MeshShapes::Ready(static_cast<btCollisionObject*>(p->m_clientObject)->getCollisionShape());
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

namespace {

// The broadphase's own list moves, as it makes them.
void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
  if (item->links[0]) item->links[0]->links[1] = item->links[1];
  else list = item->links[1];
  if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list) list->links[0] = item;
  list = item;
}

}  // namespace

void PhysicsSystem::Impl::UpdateQueryBounds() {
  // Bullet's updateAabbs: every active object's bounds measured again and
  // handed to the broadphase. Here that is the colliders on bodies, whose
  // bounds the refresh and the step have already handed over; the same
  // bounds again leave the tree as it is but move the object to the front
  // of the current stage's list, and that is all this does for them.
  // An object is made active or not before it joins the world, and only
  // Bullet puts one out (bounds out of all proportion): the active ones are
  // found again only when objects came or went.
  if (queryMembers != query.members) {
    queryMembers = query.members;
    queryActive.clear();
    const btCollisionObjectArray& objects = query.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (objects[i]->isActive()) queryActive.push_back(objects[i]);
  }
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  for (btCollisionObject* o : queryActive) {
    if (!o->isActive()) continue;
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    lo -= threshold;
    hi += threshold;
    const bool same = proxy && proxy->stage != btDbvtBroadphase::STAGECOUNT &&
                      std::memcmp(&lo, &proxy->m_aabbMin, 3 * sizeof(btScalar)) == 0 &&
                      std::memcmp(&hi, &proxy->m_aabbMax, 3 * sizeof(btScalar)) == 0 &&
                      proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi));
    if (!same) {
      query.updateSingleAabb(o);
      continue;
    }
    ++queryBroadphase.m_updates_call;
    ListRemove(proxy, queryBroadphase.m_stageRoots[proxy->stage]);
    proxy->stage = queryBroadphase.m_stageCurrent;
    ListAppend(proxy, queryBroadphase.m_stageRoots[queryBroadphase.m_stageCurrent]);
  }
}

void PhysicsSystem::Impl::FindOverlaps(Reports& out) {
  out.count = 0;
  for (int i = 0; i < queryDispatcher.getNumManifolds(); ++i)
    queryDispatcher.getManifoldByIndexInternal(i)->clearManifold();
  plainFound.clear();
  // What performDiscreteCollisionDetection does, with the bounds of the
  // objects that have not moved since they were handed over left as they are.
  UpdateQueryBounds();
  btDbvt& fixed = queryBroadphase.m_sets[1];
  const int fixedBefore = fixed.m_leaves;
  query.computeOverlappingPairs();
  // Objects that have stayed put a while go over to the tree of those that
  // stay put, one insertion at a time, and Bullet barely rebalances it: a
  // road built piece by piece gives a tree whose boxes overlap so much that
  // a ray straight down crosses a fifth of them, and the search for the
  // trigger pairs walks as many. Whenever an eighth of its objects have come
  // in since, the tree is built again from the top. Which pairs overlap and
  // what rays hit is the same in any tree; only the order in which they are
  // found changes, and neither the reports (ordered by collider) nor the
  // rays (a tie goes to the collider made first) depend on it.
  fixedInserted += fixed.m_leaves - fixedBefore;  // the search only adds to it
  if (fixedInserted > 0 && fixedInserted * 8 >= fixed.m_leaves) {
    fixed.optimizeTopDown(kFixedTreeLeafGroup);
    fixedInserted = 0;
  }
  queryDispatcher.dispatchAllCollisionPairs(queryBroadphase.getOverlappingPairCache(), query.getDispatchInfo(),
                                            &queryDispatcher);
  std::vector<Overlap>& found = plainFound;  // and those Bullet's contact points tell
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
  std::vector<uint64_t>& keys = overlappingNext;
  keys.clear();
  for (const Overlap& o : found) {
    if (!keys.empty() && keys.back() == o.key) continue;
    keys.push_back(o.key);
    bool enter = !std::binary_search(overlapping.begin(), overlapping.end(), o.key);
    AddReports(*colliders[o.a], *colliders[o.b], enter, out);
    AddReports(*colliders[o.b], *colliders[o.a], enter, out);
  }
  std::swap(overlapping, overlappingNext);
}

const std::vector<Ref<Behaviour>>& PhysicsSystem::Impl::ReceiversOf(GameObject& target) {
  if (receiversAt != SceneChanges::structure()) {
    receivers.clear();
    receiversAt = SceneChanges::structure();
  }
  for (const Receivers& r : receivers)
    if (r.target == &target) return r.list;
  Receivers& made = receivers.emplace_back();
  made.target = &target;
  BehavioursOf(target, made.list);
  return made.list;
}

void PhysicsSystem::Impl::BehavioursOf(GameObject& target, std::vector<Ref<Behaviour>>& out) {
  out.clear();
  for (auto& comp : target.components())
    if (auto* beh = ComponentCast<Behaviour>(comp.get())) out.emplace_back(beh);
}

void PhysicsSystem::Impl::Deliver(const Reports& reports) {
  // Callbacks may destroy, deactivate, reparent or add anything: every
  // report is checked against the scene as it is when its turn comes.
  struct Depth {
    int& n;
    bool outermost = n++ == 0;
    ~Depth() { --n; }
  } depth{delivering};
  std::vector<Ref<Behaviour>> own;
  for (size_t i = 0; i < reports.count; ++i) {
    const Report& r = reports.items[i];
    auto live = [&r] {
      GameObject* t = r.target.get();
      Collider* s = r.self.get();
      Collider* o = r.other.get();
      return t && s && o && t->activeInHierarchy() && !t->IsDestroyRequested() && s->isActiveAndEnabled() &&
             o->isActiveAndEnabled() && !s->IsDestroyRequested() && !o->IsDestroyRequested() &&
             !s->gameObject().IsDestroyRequested() && !o->gameObject().IsDestroyRequested();
    };
    if (!live()) continue;
    // Looked up afresh for every report. The kept list stays put while its
    // callbacks run, whatever they change, as only this loop asks for one;
    // reports handed over from inside a callback make their own.
    const std::vector<Ref<Behaviour>>* list = &own;
    if (depth.outermost) {
      list = &ReceiversOf(*r.target);
    } else {
      BehavioursOf(*r.target, own);
    }
    // Only a callback changes the scene: the report is checked again after each.
    bool checked = true;
    for (auto& ref : *list) {
      if (!checked && !live()) break;
      Behaviour* beh = ref.get();
      if (!beh || beh->IsDestroyRequested() || &beh->gameObject() != r.target.get()) continue;
      checked = false;
      if (r.enter) beh->OnTriggerEnter(*r.other);
      else beh->OnTriggerStay(*r.other);
    }
  }
}

}  // namespace eng
