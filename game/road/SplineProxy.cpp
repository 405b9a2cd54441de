/*
 * Keeps the rails of one road piece and bends them along the piece's curve. Load reads the
 * authored list, Init finds the curve and adds child objects the list lacks, and RefreshItem then
 * shapes each rail from its track template through the pool and RoadCtrl. Init must run before
 * RefreshItem, because without the curve SetItem does nothing.
 */
#include "game/road/SplineProxy.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/World.h"
#include "game/content/ObjectPool.h"
#include "game/road/RoadCtrl.h"
#include "game/road/TemplateNode.h"
#include "game/road/TrackProxy.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(SplineProxy);

void SplineProxy::Load(const nlohmann::json& fields, eng::LoadContext& ctx) {
  auto it = fields.find("itemList");
  // Without the field the present list stays as it is; an empty list in the data clears it.
  if (it == fields.end()) return;
  if (!it->is_array()) {
    ctx.Warn("SplineProxy \"itemList\" should be a list");
    return;
  }
  itemList.clear();
  itemList.reserve(it->size());  // the entries are bound later by address
  for (auto& e : *it) {
    std::string path;
    if (!e.is_object() || !eng::fields::Read(e, "prefab", path, &ctx)) {
      ctx.Warn("a SplineProxy entry needs a \"prefab\" node path: " + e.dump());
      continue;
    }
    // The entry is created first and filled in place, because BindNode needs the address of the
    // stored prefab reference. A missing distance leaves it at 0.
    itemList.emplace_back();
    eng::fields::Read(e, "distance", itemList.back().distance, &ctx);
    ctx.BindNode(path, itemList.back().prefab);
  }
}

void SplineProxy::Init() {
  m_spline = eng::Ref<eng::Spline>(gameObject().GetComponent<eng::Spline>());
  eng::Transform& t = transform();
  // Equal counts are taken to mean that the children are all listed. With three children and two
  // entries, the unlisted child joins at distance 0 and the listed ones keep their distances.
  if (static_cast<int>(itemList.size()) == t.childCount()) return;
  std::vector<eng::GameObject*> kids;
  for (int i = 0; i < t.childCount(); ++i) kids.push_back(&t.GetChild(i)->gameObject());
  for (auto* k : kids)
    if (!IsContains(k)) AddChild(k);
}

void SplineProxy::AddChild(eng::GameObject* child) {
  if (!child) return;
  itemList.push_back({eng::Ref<eng::GameObject>(child), 0.0f});
}

bool SplineProxy::IsContains(const eng::GameObject* go) const {
  return std::any_of(itemList.begin(), itemList.end(), [&](const SplineItemInfo& i) { return i.prefab == go; });
}

// The pointer leads into itemList, so it must not be kept across a call that adds or removes
// entries.
SplineItemInfo* SplineProxy::GetItemInfo(const eng::GameObject* item) {
  for (auto& i : itemList)
    if (i.prefab == item) return &i;
  return nullptr;
}

void SplineProxy::RefreshItem() {
  // SetItem may not add entries, but take a copy so an authoring edit cannot pull the list away.
  auto list = itemList;
  for (auto& e : list)
    if (eng::GameObject* go = e.prefab.get()) SetItem(go, e.distance, false);
}

void SplineProxy::SetItem(eng::GameObject* item, float startDis, bool) {
  eng::Spline* curve = m_spline.get();
  ObjectPool* pool = ObjectPool::Instance();
  RoadCtrl* road = RoadCtrl::Instance();
  if (!item || !curve || !pool || !road) return;
  // The template is found by the rail object's own name, so renaming the object changes or loses
  // its shape source.
  PrefabPtr prefab = pool->GetPrefab("Tovrin/Track/" + item->name());
  if (!prefab) return;  // the rail keeps its authored shape
  float s = curve->Length();
  SplineList list{eng::Ref<eng::Spline>(curve)};
  // Turns the distance into a share of this piece's curve: 5 on a curve 20 long gives 0.25. A
  // curve without length gives 0 instead of a division by zero.
  float f = s > 0 ? startDis / s : 0.0f;
  TemplateNode root = TemplateNode::Root(prefab);
  road->SetItemPos(item, root, list, f);
  eng::Transform& it = item->transform();
  // Object and template are walked side by side by child index, two levels below the rail, so
  // their children must be in the same order. Extra children on either side are skipped.
  for (int i = 0; i < it.childCount() && i < root.childCount(); ++i) {
    eng::Transform* child = it.GetChild(i);
    TemplateNode tc = root.Child(i);
    road->SetItemPos(&child->gameObject(), tc, list, f);
    for (int j = 0; j < child->childCount() && j < tc.childCount(); ++j)
      road->SetItemPos(&child->GetChild(j)->gameObject(), tc.Child(j), list, f);
  }
}

void SplineProxy::Reset() {
  for (auto& e : itemList)
    if (eng::GameObject* go = e.prefab.get()) ResetChild(go);
}

void SplineProxy::ResetChild(eng::GameObject* child) {
  if (!child) return;
  // Switches the rail on again in case it was hidden during play, whether or not it has a
  // TrackProxy.
  child->SetActive(true);
  if (auto* track = child->GetComponent<TrackProxy>()) track->Reset();
}

void SplineProxy::RemoveItem(eng::GameObject* item) {
  if (!item) return;
  // The entry goes first, while the reference still points at a live object to compare with. After
  // the call the caller's pointer is dead.
  itemList.erase(std::remove_if(itemList.begin(), itemList.end(),
                                [&](const SplineItemInfo& i) { return i.prefab == item; }),
                 itemList.end());
  gameObject().world().DestroyImmediate(item);
}

}  // namespace tovrin
