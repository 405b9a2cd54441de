/*
 * Builds a chain of pooled curve pieces and stands pooled items along it. Each new piece takes its
 * place from the end of the last curve still alive in roadList, and items are placed by a distance
 * along that same list, so the pieces must be laid before the items that stand on them. Reset
 * hands both kinds of objects to the pool and empties the lists.
 */
#include "game/road/RoadProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/content/ObjectPool.h"
#include "game/road/ItemProxy.h"
#include "game/road/SplineProxy.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(RoadProxy);

bool RoadProxy::LastEnd(eng::Vec3& E, eng::Vec3& P) const {
  // Searches from the back and skips curves whose objects are gone. With points at z = 0, 8 and 10
  // the result is E at 10 and P at 8, so E - P points the way the road leaves. Without a live
  // curve E and P stay unset.
  for (auto it = roadList.rbegin(); it != roadList.rend(); ++it) {
    eng::Spline* s = it->get();
    if (!s) continue;
    auto pts = s->GetPoints(eng::Spline::Space::World);
    if (pts.size() >= 2) {
      E = pts[pts.size() - 1].position;
      P = pts[pts.size() - 2].position;
      return true;
    }
    // A one-point curve has no direction of its own: use where it leads.
    eng::SplineSample end = s->EvaluatePercent(1.0);
    E = end.position;
    P = E - end.forward;
    return true;
  }
  return false;
}

void RoadProxy::AddRoadLine(const std::string& path) {
  ObjectPool* pool = ObjectPool::Instance();
  eng::GameObject* go = pool ? pool->GetObj(path) : nullptr;
  if (!go) return;
  eng::Spline* spline = go->GetComponent<eng::Spline>();
  if (!spline) {
    // An object without a curve cannot join the chain, so it goes straight back instead of being
    // lost to the pool.
    pool->Reclaim(go, false);
    return;
  }
  eng::Vec3 E, P;
  // Asked before the new curve enters roadList; afterwards the piece would find its own end.
  bool joined = LastEnd(E, P);
  go->transform().SetParent(&transform(), true);
  if (!joined) {
    // The first piece starts at the world origin and keeps the rotation it came with.
    go->transform().SetPosition(eng::Vec3(0));
  } else {
    go->transform().SetPosition(E);
    go->transform().SetRotation(eng::LookRotation(E - P, eng::Vec3(0, 1, 0)));
  }
  spline->SetAutoUpdate(false);
  // Automatic updates are off, so the curve is rebuilt by hand once the piece stands in its final
  // place.
  spline->Rebuild();
  go->SetActive(true);
  roadList.emplace_back(spline);
  // Comes last because the rails are bent along the rebuilt curve and measured by its length.
  if (auto* rails = go->GetComponent<SplineProxy>()) rails->RefreshItem();
}

void RoadProxy::SpawnItem(const std::string& itemName, float progress) {
  ObjectPool* pool = ObjectPool::Instance();
  eng::GameObject* go = pool ? pool->GetObj("Tovrin/Item/" + itemName) : nullptr;
  if (!go) return;
  ItemProxy* item = go->GetComponent<ItemProxy>();
  // A component added here stays on the object, so it is found the next time the pool hands that
  // object out.
  if (!item) item = go->AddComponent<ItemProxy>();
  // Kept with the road, so that hiding the road hides its items too.
  go->transform().SetParent(&transform(), true);
  item->Init();
  item->SetTotalProgress(roadList, progress);
  go->SetActive(true);
  itemList.emplace_back(item);
}

void RoadProxy::Reset() {
  ObjectPool* pool = ObjectPool::Instance();
  for (auto& ref : roadList) {
    eng::Spline* s = ref.get();
    if (!s) continue;
    // Rails are reset while the piece is still held here; after Reclaim the object belongs to the
    // pool and may be handed out again.
    if (auto* rails = s->gameObject().GetComponent<SplineProxy>()) rails->Reset();
    if (pool) pool->Reclaim(&s->gameObject(), false);
  }
  roadList.clear();
  for (auto& ref : itemList) {
    ItemProxy* item = ref.get();
    if (!item) continue;
    item->Reset();
    if (pool) pool->Reclaim(&item->gameObject(), false);
  }
  itemList.clear();
}

}  // namespace tovrin
