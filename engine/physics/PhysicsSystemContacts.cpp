#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsSystemImpl.h"

// Trigger overlaps found in the query world and turned into reports, and
// which colliders a ray may hit.

namespace eng {

void PhysicsSystem::Impl::AddReports(const ColliderEntry& self, const ColliderEntry& other, bool enter, std::vector<Report>& out) {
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
  switch (OverlapTest::Test(*oa, *ob, kOverlapSlop, kPlainMargin)) {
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

std::vector<Report> PhysicsSystem::Impl::FindOverlaps() {
  for (int i = 0; i < queryDispatcher.getNumManifolds(); ++i)
    queryDispatcher.getManifoldByIndexInternal(i)->clearManifold();
  plainFound.clear();
  query.performDiscreteCollisionDetection();
  std::vector<Overlap> found = plainFound;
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
  reports.reserve(2 * found.size());  // room for both sides of every pair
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

void PhysicsSystem::Impl::Deliver(const std::vector<Report>& reports) {
  // Callbacks may destroy, deactivate, reparent or add anything: every
  // report is checked against the scene as it is when its turn comes.
  std::vector<Ref<Behaviour>> receivers;  // of one report at a time, its room kept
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
    receivers.clear();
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

}  // namespace eng
