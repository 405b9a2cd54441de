/*
 * Lays a level out as objects that can be edited, and saves it as a list of pieces and a list of
 * items. LoadRoad takes both lists from the level files or from a generator, clears what is laid,
 * joins the pieces end to end and then stands the items on them. levelList holds the piece names
 * that get saved, roadList the curves in the scene that items are placed along. Pieces have to be
 * laid before items, since an item's place is worked out from the whole road.
 */
#include "game/road/RoadLoad.h"

#include <charconv>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/content/ObjectPool.h"
#include "game/road/ItemProxy.h"
#include "game/road/RoadLoadMgr.h"
#include "game/road/SplineProxy.h"
#include "game/road/TovrinRandom.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(RoadLoad);

namespace {
std::string LastPart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void RoadLoad::Load(const nlohmann::json& f, eng::LoadContext& ctx) {
  eng::fields::Read(f, "level", level, &ctx);
  eng::fields::Read(f, "roadType", roadType, &ctx);
  eng::fields::Read(f, "itemName", itemName, &ctx);
  eng::fields::Read(f, "saveFolder", saveFolder, &ctx);
  std::string model;
  if (eng::fields::Read(f, "model", model, &ctx)) {
    if (model == "Level") m_model = RoadLoadModel::Level;
    else if (model == "Item") m_model = RoadLoadModel::Item;
    else if (model == "Random") m_model = RoadLoadModel::Random;
    else ctx.Warn("RoadLoad model \"" + model + "\" should be Level, Item or Random");
  }
}

bool RoadLoad::SaveRoad() {
  if (m_model == RoadLoadModel::Random) {
    eng::log::Warning("RoadLoad: a generated level is not saved");
    return false;
  }
  auto& mgr = RoadLoadMgr::Instance();
  mgr.SetSaveFolder(saveFolder);
  std::string name = "Level_" + level;
  std::vector<ItemData> items;
  // The object's name is what gets saved as the item name, so renaming a laid item changes the
  // saved level. Items whose object is gone are left out.
  for (auto& info : itemInfoList)
    if (eng::GameObject* go = info.prefab.get()) items.emplace_back(go->name(), info.progress);
  // Both files or neither: a refused item list never leaves a new piece file
  // beside an old item file.
  bool ok = mgr.SaveLevelFiles("Tovrin", name, levelList, items);
  // The manager is shared, so the folder is set for this save only and cleared again whether or
  // not it worked.
  mgr.SetSaveFolder("");
  return ok;
}

void RoadLoad::LayLevel(const std::vector<std::string>& names) {
  ObjectPool* pool = ObjectPool::Instance();
  for (auto& name : names) {
    if (name.empty() || !pool) continue;
    // isLoad is true because names is levelList itself when LoadRoad calls this: appending to it
    // here would invalidate the running loop and double the entries.
    if (PrefabPtr t = pool->GetPrefab("Tovrin/Road/" + name)) AddRoadLine(t, true);
  }
}

void RoadLoad::LoadRoad() {
  if (m_model == RoadLoadModel::Random) {
    if (curGameType != GameType::Tovrin) return;
    int lv = 0;
    auto [ptr, ec] = std::from_chars(level.data(), level.data() + level.size(), lv);
    // The whole text has to be a number: "12" passes, while "12a" and an empty text are refused.
    // This happens before Reset, so a mistyped level leaves the laid one standing.
    if (ec != std::errc() || ptr != level.data() + level.size()) {
      eng::log::Error("RoadLoad: level \"" + level + "\" is not a number");
      return;
    }
    TovrinRandom* gen = gameObject().GetComponent<TovrinRandom>();
    if (!gen) gen = gameObject().AddComponent<TovrinRandom>();
    gen->Init();
    gen->RandomLevel(GameType::Tovrin, lv);
    std::vector<std::string> pieces = gen->roadList;
    std::vector<ItemData> items = gen->itemList;
    // Reset empties levelList, so the new names are assigned after it.
    Reset();
    levelList = pieces;
    LayLevel(levelList);
    for (auto& it : items) AddItem(it.name, it.distance);
    return;
  }
  Reset();
  auto& mgr = RoadLoadMgr::Instance();
  levelList = mgr.LoadLevel("Tovrin", "Level_" + level);
  LayLevel(levelList);
  itemInfoList.clear();
  for (auto& it : mgr.LoadItem("Tovrin", "Level_" + level)) AddItem(it.name, it.distance);
}

eng::GameObject* RoadLoad::AddRoadLine(PrefabPtr templateNode, bool isLoad) {
  if (!templateNode) return nullptr;
  eng::GameObject* go = templateNode->Instantiate(&transform());
  eng::Spline* spline = go->GetComponent<eng::Spline>();
  if (!spline) {
    eng::log::Error("RoadLoad: " + templateNode->path() + " has no curve");
    gameObject().world().DestroyImmediate(go);
    return nullptr;
  }
  std::string name = LastPart(templateNode->path());
  go->SetName(name);
  // Joined exactly as the game joins its pieces.
  eng::Spline* last = nullptr;
  // Searches backwards for the last piece that still exists, so a destroyed one does not break the
  // chain.
  for (auto it = roadList.rbegin(); it != roadList.rend() && !last; ++it) last = it->get();
  auto pts = last ? last->GetPoints(eng::Spline::Space::World) : std::vector<eng::SplinePoint>{};
  if (pts.size() >= 2) {
    // The new piece starts on the last control point and faces the way the last two run. If they
    // lie at z 90 and z 100, it is put at z 100 facing +z. With no earlier piece, or fewer than
    // two points, it goes to the origin.
    eng::Vec3 E = pts.back().position, P = pts[pts.size() - 2].position;
    go->transform().SetPosition(E);
    go->transform().SetRotation(eng::LookRotation(E - P, eng::Vec3(0, 1, 0)));
  } else {
    go->transform().SetPosition(eng::Vec3(0));
  }
  go->SetActive(true);
  spline->SetAutoUpdate(false);
  roadList.emplace_back(spline);
  totalLength += spline->Length();
  spline->Rebuild();
  if (!isLoad) levelList.push_back(name);
  // The rails are refreshed last, when the piece is in place and its curve rebuilt.
  if (auto* rails = go->GetComponent<SplineProxy>()) rails->RefreshItem();
  return go;
}

void RoadLoad::RemoveRoadLine() {
  if (levelList.empty()) return;
  if (!roadList.empty()) {
    if (eng::Spline* s = roadList.back().get()) {
      // The length has to be read before the piece is destroyed, as the curve goes with it.
      totalLength -= s->Length();
      gameObject().world().DestroyImmediate(&s->gameObject());
    }
    roadList.pop_back();
  }
  levelList.pop_back();
}

eng::GameObject* RoadLoad::AddItem(const std::string& _item, float _progress) {
  PrefabPtr t = LocalAssetMgr::Instance().Load_Prefab("Tovrin/Item/" + _item);
  if (!t) return nullptr;
  eng::GameObject* go = t->Instantiate(&transform());
  go->SetName(_item);
  // Listed before it is placed, so that SetItem finds the entry and keeps its distance current.
  itemInfoList.push_back({eng::Ref<eng::GameObject>(go), _progress});
  SetItem(go, _progress);
  return go;
}

void RoadLoad::SetItem(eng::GameObject* item, float distance) {
  if (!item) return;
  ItemProxy* proxy = item->GetComponent<ItemProxy>();
  if (!proxy) proxy = item->AddComponent<ItemProxy>();
  proxy->Init();
  // Placing reads the parts' local positions, so they go back to the flat layout first; otherwise
  // moving an item a second time would bend parts that are already bent. Init before it has an
  // effect only on the first call for a copy.
  proxy->Reset();
  proxy->SetTotalProgress(roadList, distance);
  // The stored distance follows the move, because SaveRoad writes this value and does not measure
  // the object.
  for (auto& info : itemInfoList)
    if (info.prefab == item) info.progress = distance;
}

void RoadLoad::RemoveItem(eng::GameObject* item) {
  for (auto it = itemInfoList.begin(); it != itemInfoList.end(); ++it)
    if (it->prefab == item) {
      if (eng::GameObject* go = it->prefab.get()) gameObject().world().DestroyImmediate(go);
      itemInfoList.erase(it);
      // Erasing invalidates the iterator, so the search ends here. An item that is not in the list
      // is left alone.
      return;
    }
}

void RoadLoad::Reset() {
  posList.clear();
  splinePoints.clear();
  levelList.clear();
  // The point list restarts with the origin as its single entry, while RefreshLevel replaces it
  // with exactly the points of posList.
  splinePoints.emplace_back(eng::Vec3(0));
  for (auto& ref : roadList)
    if (eng::Spline* s = ref.get()) gameObject().world().DestroyImmediate(&s->gameObject());
  roadList.clear();
  totalLength = 0;
  // Items are children of this object, not of the pieces, so removing the road does not take them
  // along.
  for (auto& info : itemInfoList)
    if (eng::GameObject* go = info.prefab.get()) gameObject().world().DestroyImmediate(go);
  itemInfoList.clear();
}

void RoadLoad::RefreshLevel() {
  splinePoints.clear();
  for (auto& p : posList) splinePoints.emplace_back(p);
}

}  // namespace tovrin
