/*
 * Draws a level in two walks that share one seeded random sequence. The road walk appends piece
 * names until the wanted length is reached; the item walk then lists groups and checkpoints by
 * distance, and straight pieces are added where the items outrun the road. Both walks advance by
 * lengths measured on templates, which are cached by name until Init drops them. The road has to
 * come first, because its total length ends the item walk.
 */
#include "game/road/RandomLevelCtrl.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/app/ToolMgr.h"
#include "game/content/ObjectPool.h"
#include "game/road/ItemProxy.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(RandomLevelCtrl);

namespace {
// A walk that stops advancing means broken content (a piece or group of
// length 0): give up instead of hanging the game.
constexpr int kStallLimit = 10000;
}  // namespace

RandomLevelCtrl::RandomLevelCtrl()
    : turnLeftRoadList{"Road_2_left", "Road_4_left", "Road_6_left"},
      turnRightRoadList{"Road_3_right", "Road_5_right", "Road_7_Right"} {}

void RandomLevelCtrl::Load(const nlohmann::json& f, eng::LoadContext& ctx) {
  eng::fields::Read(f, "lineRoad", lineRoad, &ctx);
  eng::fields::Read(f, "checkPointName", checkPointName, &ctx);
  eng::fields::Read(f, "itemName", itemName, &ctx);
  eng::fields::Read(f, "checkDis", checkDis, &ctx);
  eng::fields::Read(f, "maxCheckPoint", maxCheckPoint, &ctx);
  eng::fields::Read(f, "maxLenght", maxLenght, &ctx);
}

void RandomLevelCtrl::Init() {
  roadLengthDic.clear();
  itemDataDic.clear();
  splineDic.clear();
  // The cached curves sit on copies below this holder, so it goes together with the caches.
  // Clearing the reference makes the next measurement create a new holder.
  if (eng::GameObject* h = templateHolder_.get()) gameObject().world().Destroy(h);
  templateHolder_.reset();
}

std::string RandomLevelCtrl::GetItemIndexStr(int index) {
  // Pads to three digits: 7 gives "007", 42 gives "042" and 123 stays "123". Template names are
  // built from this, so the width has to match theirs.
  if (index < 10) return "00" + std::to_string(index);
  if (index < 100) return "0" + std::to_string(index);
  return std::to_string(index);
}

eng::Spline* RandomLevelCtrl::TemplateSpline(const std::string& name) {
  auto it = splineDic.find(name);
  // An entry whose curve has since been destroyed counts as absent and is replaced by a new copy.
  if (it != splineDic.end() && it->second) return it->second.get();
  ObjectPool* pool = ObjectPool::Instance();
  PrefabPtr prefab = pool ? pool->GetPrefab("Tovrin/Road/" + name) : nullptr;
  if (!prefab) return nullptr;
  // Measured on a copy that never becomes active: no lifecycle, no physics, never drawn.
  if (!templateHolder_) {
    eng::GameObject* h = gameObject().world().CreateObject("TemplateCurves", &transform());
    h->SetActive(false);
    templateHolder_ = eng::Ref<eng::GameObject>(h);
  }
  eng::GameObject* copy = prefab->Instantiate(&templateHolder_->transform());
  eng::Spline* s = copy->GetComponent<eng::Spline>();
  // Nothing is cached for a template without a curve, so each later request instantiates and
  // discards a copy again.
  if (!s) {
    gameObject().world().Destroy(copy);
    return nullptr;
  }
  splineDic[name] = eng::Ref<eng::Spline>(s);
  return s;
}

float RandomLevelCtrl::GetRoadLength(const std::string& name) {
  auto it = roadLengthDic.find(name);
  if (it != roadLengthDic.end()) return it->second;
  eng::Spline* s = TemplateSpline(name);
  if (!s) return 0;
  float len = s->Length();
  roadLengthDic[name] = len;
  return len;
}

std::optional<RandomItemData> RandomLevelCtrl::GetItemData(const std::string& name) {
  auto it = itemDataDic.find(name);
  if (it != itemDataDic.end()) return it->second;
  ObjectPool* pool = ObjectPool::Instance();
  PrefabPtr prefab = pool ? pool->GetPrefab("Tovrin/Item/" + name) : nullptr;
  if (!prefab) return std::nullopt;
  RandomItemData d = ItemProxy::MeasureTemplate(prefab);
  itemDataDic[name] = d;
  return d;
}

SplineList RandomLevelCtrl::GetSplineList(const std::vector<std::string>& names) {
  SplineList out;
  for (auto& n : names)
    if (eng::Spline* s = TemplateSpline(n)) out.emplace_back(s);
  return out;
}

RoadTurnType RandomLevelCtrl::CheckLastTurn() {
  // Only the first turn takes a draw here; later ones flip the side. After a Left the level goes
  // Right, Left, Right, whatever the generator would have given.
  if (lastTurn == RoadTurnType::Line) lastTurn = ToolMgr::RangeWithMax(0, 1) == 1 ? RoadTurnType::Left : RoadTurnType::Right;
  else lastTurn = lastTurn == RoadTurnType::Left ? RoadTurnType::Right : RoadTurnType::Left;
  return lastTurn;
}

void RandomLevelCtrl::RandomLevel(GameType type, int lv) {
  gameType = type;
  if (type == GameType::None) return;
  curLv = lv;
  lastTurn = RoadTurnType::Line;
  roadList.clear();
  itemList.clear();
  // Seeding comes before the first draw. From here on the number and order of draws decide the
  // level, so an added, removed or moved draw changes what every level number produces.
  eng::Random::InitState(lv);
  int extra = ToolMgr::Range(0, 200);
  int allowTurnCount = 2 + ToolMgr::Range(0, 2);
  RandomRoad(maxLenght + extra, allowTurnCount);
  maxCheckPoint = 2;
  checkDis = 100;
  AddItemList(20);
}

void RandomLevelCtrl::RandomRoad(float maxL, int allowTurnCount) {
  roadTotalLength = 0;
  AddLine(true);
  AddLine(true);
  int stall = 0;
  while (roadTotalLength < maxL) {
    float before = roadTotalLength;
    int r = ToolMgr::RangeWithMax(0, 1);
    // Once the turns are used up, r is still drawn on each step but no longer matters: the rest of
    // the walk is straight pieces.
    if (allowTurnCount >= 1 && r == 1) {
      AddTurn(CheckLastTurn());
      allowTurnCount -= 1;
    } else {
      AddLine(false);
    }
    stall = roadTotalLength > before ? 0 : stall + 1;
    if (stall >= kStallLimit) {
      eng::log::Error("level " + std::to_string(curLv) + ": the road does not grow (is \"" + lineRoad +
                      "\" missing?); stopped at " + std::to_string(roadTotalLength));
      break;
    }
  }
  // Turns the walk did not get round to are appended after the wanted length is reached, so the
  // allowance is used up even if the road ends longer than maxL.
  while (allowTurnCount >= 1) {
    AddTurn(CheckLastTurn());
    allowTurnCount -= 1;
  }
}

void RandomLevelCtrl::AddLine(bool) {
  roadList.push_back(lineRoad);
  roadTotalLength += GetRoadLength(lineRoad);
}

void RandomLevelCtrl::AddTurn(RoadTurnType type) {
  const auto& list = type == RoadTurnType::Left ? turnLeftRoadList : turnRightRoadList;
  if (list.empty()) return;
  const std::string& name = list[ToolMgr::Range(0, static_cast<int>(list.size()))];
  roadList.push_back(name);
  roadTotalLength += GetRoadLength(name);
}

void RandomLevelCtrl::AddItemList(float startDis) {
  totalItemLength = startDis;
  checkPointCount = 0;
  int stall = 0;
  while (totalItemLength < roadTotalLength) {
    float before = totalItemLength;
    AddItem();
    // A step may fail to advance, for instance when the drawn group has no template. Only an
    // unbroken run of such steps stops the walk, as one that advances sets the count back to 0.
    stall = totalItemLength > before ? 0 : stall + 1;
    if (stall >= kStallLimit) {
      eng::log::Error("level " + std::to_string(curLv) + ": the items do not advance (a group of length 0?); stopped at " +
                      std::to_string(totalItemLength));
      break;
    }
  }
  float line = GetRoadLength("Road_1_line");
  if (line <= 0) return;
  float over = totalItemLength - roadTotalLength;
  // With a straight piece of 30, a road of 300 and a walk that ended at 340, over is 40 and 40 /
  // 30 rounds to 1 piece.
  int n = static_cast<int>(std::nearbyint(over / line));  // halves to even
  // Rounding down would leave the last group hanging past the end of the
  // road, its parts piled up on the road's last point: one more piece. What
  // counts is where that group ends; the walk's distance also holds the gap
  // after it and the steps it made over rail pieces, which need no road.
  float itemsEnd = 0;
  if (!itemList.empty()) {
    const ItemData& last = itemList.back();
    auto data = GetItemData(last.name);
    itemsEnd = last.distance + (data ? data->length : 0.0f);
  }
  // Continuing that example, one piece makes the road 330. A last group that ends at 335 would
  // stick out, so n becomes 2 and the road 360.
  if (roadTotalLength + n * line < itemsEnd) ++n;
  for (int i = 0; i < n; ++i) AddLine(true);
}

void RandomLevelCtrl::AddItemBase() {
  int id = GetItemIndex();
  curSpawnItemID = id;
  // Index 0 lists nothing and leaves the distance where it was; an override of GetItemIndex can
  // use it to skip a step.
  if (id == 0) return;
  std::string name = itemName + GetItemIndexStr(id);
  auto data = GetItemData(name);
  if (!data) return;
  itemList.emplace_back(name, totalItemLength);
  totalItemLength += data->length;
  // The threshold grows with each checkpoint: at a spacing of 100, the first follows the group
  // that reaches 100 and the second one that reaches 200. At most one is added per group, so a
  // long group that passes both thresholds gets one now and the next group brings the other.
  if (checkPointCount < maxCheckPoint && totalItemLength >= checkDis * (checkPointCount + 1)) {
    checkPointCount += 1;
    itemList.emplace_back(checkPointName, totalItemLength);
    // The checkpoint's own length pushes the next group back, so the two do not overlap.
    if (auto cp = GetItemData(checkPointName)) totalItemLength += cp->length;
  }
}

void RandomLevelCtrl::AddItem() { AddItemBase(); }

int RandomLevelCtrl::GetItemIndex() { return ToolMgr::RangeWithMax(1, itemCount); }

}  // namespace tovrin
