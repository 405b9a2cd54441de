/*
 * Turns a level number into a standing road: LevelLists gets piece names and items from files or
 * the generator, then BuildLists lays pieces, items and the finish in that order. The order is
 * needed because item distances use the first piece's length and the finish stands at the end of
 * the road. Reset hands the finish back to the pool and runs first when an old road still stands.
 */
#include "game/road/TovrinRoad.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/content/ObjectPool.h"
#include "game/economy/GradeMgr.h"
#include "game/road/ItemProxy.h"
#include "game/road/RoadLoadMgr.h"
#include "game/road/TovrinRandom.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(TovrinRoad);

void TovrinRoad::Init() {
  TovrinRandom* r = gameObject().GetComponent<TovrinRandom>();
  if (!r) r = gameObject().AddComponent<TovrinRandom>();
  randomLevel = eng::Ref<TovrinRandom>(r);
  r->Init();
}

void TovrinRoad::CreateRoad() { CreateLevel(GradeMgr::Instance().GetLv(GameType::Tovrin)); }

bool TovrinRoad::LevelLists(int lv, std::vector<std::string>& pieces, std::vector<ItemData>& items, bool* fromFiles) {
  pieces.clear();
  items.clear();
  bool files = false;
  if (lv <= kLastFileLevel) {
    std::string name = "Level_" + std::to_string(lv);
    auto p = RoadLoadMgr::Instance().TryLoadLevel("Tovrin", name);
    auto i = RoadLoadMgr::Instance().TryLoadItem("Tovrin", name);
    // Pieces and items are used only as a pair; if either is missing, both lists come from the
    // generator, so they describe the same road.
    if (p && i) {
      pieces = std::move(*p);
      items = std::move(*i);
      files = true;
    } else {
      // A hand-made level without its files is still played: generated instead.
      eng::log::Error("level " + std::to_string(lv) + ": " +
                      (!p ? RoadLoadMgr::LevelPath("Tovrin", name) : RoadLoadMgr::ItemPath("Tovrin", name)) +
                      " is missing; the level is generated instead");
    }
  }
  if (!files) {
    // Lets the lists be asked for before Init has run.
    if (!randomLevel) Init();
    randomLevel->RandomLevel(GameType::Tovrin, lv);
    pieces = randomLevel->roadList;
    items = randomLevel->itemList;
  }
  pieces.insert(pieces.begin(), kStartPiece);
  if (fromFiles) *fromFiles = files;
  return true;
}

void TovrinRoad::CreateLevel(int lv) {
  std::vector<std::string> pieces;
  std::vector<ItemData> items;
  LevelLists(lv, pieces, items);
  BuildLists(pieces, items);
}

void TovrinRoad::BuildLists(const std::vector<std::string>& pieces, const std::vector<ItemData>& items) {
  // A road built twice without a reset would grow on the old one.
  if (!roadList.empty() || !itemList.empty() || final) Reset();
  for (auto& name : pieces)
    if (!name.empty()) AddRoadLine("Tovrin/Road/" + name);
  // Item distances count from the end of the start piece: with a start piece of 20, an item at 35
  // is spawned at 55.
  float startLength = !roadList.empty() && roadList.front() ? roadList.front()->Length() : 0.0f;
  for (auto& item : items) SpawnItem(item.name, startLength + item.distance);
  SpawnFinal();
  for (auto& ref : itemList)
    if (ItemProxy* item = ref.get()) item->RefreshSpline();
}

void TovrinRoad::SpawnFinal() {
  ObjectPool* pool = ObjectPool::Instance();
  eng::GameObject* go = pool ? pool->GetObj("final") : nullptr;
  if (!go) return;
  final = eng::Ref<eng::GameObject>(go);
  go->transform().SetParent(&transform(), true);
  // If LastEnd leaves these alone, the finish stands at the origin facing +z, as E - P is (0, 0,
  // 1).
  eng::Vec3 E(0), P(0, 0, -1);
  LastEnd(E, P);
  go->transform().SetPosition(E);
  go->transform().SetRotation(eng::LookRotation(E - P, eng::Vec3(0, 1, 0)));
  go->SetActive(true);
}

void TovrinRoad::Reset() {
  RoadProxy::Reset();
  if (eng::GameObject* go = final.get()) {
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Reclaim(go, false);
  }
  // BuildLists takes a set final for an old road, so it is cleared even when there is no pool.
  final.reset();
}

}  // namespace tovrin
