/*
 * Generates a level as two lists, road piece names and item groups, from a random sequence seeded
 * with the level number. RandomLevel first lays the road, where AddLine and AddTurn spend
 * trackCount on rail pieces, then measures its curves, then places items. GetItemIndex picks a
 * group that is not cooling down and ends before the next rail piece, and AddItem advances the
 * cool-downs afterwards. Item placement reads the measurements, so they must be taken first.
 */
#include "game/road/TovrinRandom.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Random.h"
#include "game/app/ToolMgr.h"
#include "game/road/RoadCtrl.h"
#include "game/road/SplineProxy.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(TovrinRandom);

namespace {
bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Ids are read as floats and cut to whole numbers; when the read fails the list keeps what it had.
void ReadIds(const nlohmann::json& f, const char* key, std::vector<int>& out, eng::LoadContext& ctx) {
  std::vector<float> v;
  if (!eng::fields::Read(f, key, v, &ctx)) return;
  out.clear();
  for (float x : v) out.push_back(static_cast<int>(x));
}
}  // namespace

TovrinRandom::TovrinRandom()
    : trackLineList{"Road_8_track",  "Road_11_track_updown", "Road_12_track_updown", "Road_13_track",
                    "Road_14_track", "Road_15_track",        "Road_18_track",        "Road_21_track",
                    "Road_22_track", "Road_23_trackUp",      "Road_24_trackDown"},
      trackLeftList{"Road_9_trackLeft", "Road_17_trackRight", "Road_19_trackLeft"},
      trackRightList{"Road_10_trackRight", "Road_16_trackLeft", "Road_20_trackRight"},
      notCoolDownItemList{26, 27, 28} {
  maxLenght = 400;
  maxCheckPoint = 0;
  checkDis = 100;
}

void TovrinRandom::Load(const nlohmann::json& f, eng::LoadContext& ctx) {
  RandomLevelCtrl::Load(f, ctx);
  eng::fields::Read(f, "coolDownCount", coolDownCount, &ctx);
  eng::fields::Read(f, "trackLineList", trackLineList, &ctx);
  eng::fields::Read(f, "trackLeftList", trackLeftList, &ctx);
  eng::fields::Read(f, "trackRightList", trackRightList, &ctx);
  ReadIds(f, "limitItemList", limitItemList, ctx);
  ReadIds(f, "notCoolDownItemList", notCoolDownItemList, ctx);
}

void TovrinRandom::Init() {
  RandomLevelCtrl::Init();
  gameType = GameType::Tovrin;
  turnLeftRoadList = {"Road_2_left", "Road_4_left", "Road_6_left"};
  turnRightRoadList = {"Road_3_right", "Road_5_right", "Road_7_Right"};
  itemCount = 28;
  itemById_.clear();
  itemKnown_.clear();
}

void TovrinRandom::RandomLevel(GameType type, int lv) {
  gameType = type;
  if (type == GameType::None) return;
  curLv = lv;
  lastTurn = RoadTurnType::Line;
  roadList.clear();
  itemList.clear();
  coolDownItemDic.clear();
  // Seeding with the level number makes a level come out the same each time, provided the draws
  // below keep their number and order.
  eng::Random::InitState(lv);
  maxLenght = 400;
  int extra = ToolMgr::RangeWithMax(0, 100);
  int allowTurnCount = ToolMgr::RangeWithMax(2, 4);
  trackCount = ToolMgr::RangeWithMax(3, 3);
  RandomRoad(maxLenght + extra, allowTurnCount);
  splineList = GetSplineList(roadList);
  MeasureSplines();
  itemOffsetZ = static_cast<float>(ToolMgr::RangeWithMax(15, 20));
  AddItemList(20);
}

void TovrinRandom::AddLine(bool start) {
  std::string name = lineRoad;
  // The start straight is always the plain lineRoad and makes no draw; neither does a straight
  // once the rails are spent.
  if (!start && trackCount > 0) {
    int r = ToolMgr::RangeWithMax(0, 2);
    if (r == 1 && !trackLineList.empty()) {
      trackCount -= 1;
      name = trackLineList[ToolMgr::Range(0, static_cast<int>(trackLineList.size()))];
    }
  }
  roadList.push_back(name);
  roadTotalLength += GetRoadLength(name);
}

void TovrinRandom::AddTurn(RoadTurnType type) {
  bool rail = false;
  if (trackCount > 0) {
    int r = ToolMgr::RangeWithMax(0, 2);
    if (r == 1) {
      trackCount -= 1;
      rail = true;
    }
  }
  const std::vector<std::string>* list = nullptr;
  if (type == RoadTurnType::Left) list = rail ? &trackLeftList : &turnLeftRoadList;
  else list = rail ? &trackRightList : &turnRightRoadList;
  if (list->empty()) return;
  const std::string& name = (*list)[ToolMgr::Range(0, static_cast<int>(list->size()))];
  roadList.push_back(name);
  roadTotalLength += GetRoadLength(name);
}

void TovrinRandom::AddItem() {
  AddItemBase();
  // Extra gaps shrink by 5 per item until used up: from 17 the first four items add 17, 12, 7 and
  // 2, then nothing.
  if (itemOffsetZ > 0) {
    totalItemLength += itemOffsetZ;
    itemOffsetZ -= 5;
  }
  if (curSpawnItemID != 0) CoolDown(curSpawnItemID);
}

void TovrinRandom::MeasureSplines() {
  splineLengths_.clear();
  splineRails_.clear();
  splinePtrs_.clear();
  splineTotal_ = RoadCtrl::GetTotalLength(splineList);
  for (auto& ref : splineList) {
    eng::Spline* s = ref.get();
    // A null curve is left out of all three vectors, so one index means the same curve in each.
    if (!s) continue;
    splinePtrs_.push_back(s);
    splineLengths_.push_back(s->Length());
    splineRails_.push_back(s->gameObject().GetComponent<SplineProxy>() != nullptr);
  }
}

// RoadCtrl::GetNextTrack over the measured numbers.
eng::Spline* TovrinRandom::NextTrack(float progress, float& startDis) const {
  startDis = 0;
  if (splineTotal_ <= 0) return nullptr;
  float sum = 0;
  for (size_t i = 0; i < splineLengths_.size(); ++i) {
    float len = splineLengths_[i];
    sum += len;
    // The first rail curve ending at or past progress wins. With lengths 50, 50, 50, rails on the
    // second and progress 0.5, the sum reaches 100 of 150 and startDis is 50.
    if (sum / splineTotal_ >= progress && splineRails_[i]) {
      startDis = sum - len;
      return splinePtrs_[i];
    }
  }
  return nullptr;
}

// id indexes the cache directly and must not be negative. The reference holds only until a call
// with a higher id grows the vector.
const std::optional<RandomItemData>& TovrinRandom::ItemById(int id) {
  if (static_cast<int>(itemById_.size()) <= id) {
    itemById_.resize(id + 1);
    itemKnown_.resize(id + 1, 0);
  }
  // A missing template is asked again next time (it is not kept as missing).
  if (!itemKnown_[id]) {
    itemById_[id] = GetItemData(itemName + GetItemIndexStr(id));
    itemKnown_[id] = itemById_[id].has_value();
  }
  return itemById_[id];
}

int TovrinRandom::GetItemIndex() {
  // Whether a group fits before the next rail piece does not depend on the group's id.
  float startDis = 0;
  eng::Spline* track = roadTotalLength > 0 ? NextTrack(totalItemLength / roadTotalLength, startDis) : nullptr;
  std::vector<int> candidates;
  candidates.reserve(itemCount);
  for (int id = 1; id <= itemCount; ++id) {
    if (itemList.empty() && Holds(limitItemList, id)) continue;
    if (coolDownItemDic.count(id)) continue;
    const auto& data = ItemById(id);
    if (!data) continue;
    // With a rail piece starting at 120 and the walk at 100, a group of length 20 fits and one of
    // 25 does not. Inside the rail piece startDis lies behind the walk, so no group fits.
    if (track && totalItemLength + data->length > startDis) continue;
    candidates.push_back(id);
  }
  if (candidates.empty()) {
    // Nothing fits: the walk moves on by 10, which lets it step across a rail piece, and 0 stands
    // for no group.
    totalItemLength += 10;
    return 0;
  }
  int id = candidates[ToolMgr::Range(0, static_cast<int>(candidates.size()))];
  if (!Holds(notCoolDownItemList, id)) coolDownItemDic[id] = ItemCoolDown{coolDownCount};
  return id;
}

void TovrinRandom::CoolDown(int itemID) {
  // The group just placed is spared, so its full count covers later placements: set to 5, it falls
  // to 0 and is erased at the fifth call with another id.
  for (auto& [id, cd] : coolDownItemDic)
    if (id != itemID) cd.count -= 1;
  for (auto it = coolDownItemDic.begin(); it != coolDownItemDic.end();)
    it = it->second.count <= 0 ? coolDownItemDic.erase(it) : std::next(it);
}

}  // namespace tovrin
