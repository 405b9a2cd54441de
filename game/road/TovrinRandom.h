#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/road/ItemCoolDown.h"
#include "game/road/RandomLevelCtrl.h"

namespace tovrin {

// The generator of Tovrin levels (12 and up): up to three rail pieces among
// the straights and turns, item groups that never stand on a rail piece,
// and a cool-down that keeps a group from coming back within five placements.
class TovrinRandom : public RandomLevelCtrl {
  ENG_COMPONENT(TovrinRandom)
 public:
  TovrinRandom();

  int coolDownCount = 5;
  std::map<int, ItemCoolDown> coolDownItemDic;
  int trackCount = 3;
  std::vector<std::string> trackLineList;
  std::vector<std::string> trackLeftList;
  std::vector<std::string> trackRightList;
  std::vector<int> limitItemList;
  SplineList splineList;
  std::vector<int> notCoolDownItemList;
  float itemOffsetZ = 0;

  void Init() override;
  void RandomLevel(GameType type, int lv) override;
  void RandomRoad(float maxLenght, int allowTurnCount) override { RandomLevelCtrl::RandomRoad(maxLenght, allowTurnCount); }
  void AddLine(bool start) override;
  void AddTurn(RoadTurnType type) override;
  void AddItem() override;
  int GetItemIndex() override;
  void CoolDown(int itemID);

  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;

 private:
  // Measured once per level: the length of every curve of splineList and
  // whether it carries rails, so that the item walk's rail test is a loop
  // over numbers (the same sums, in the same order, as the road's queries).
  void MeasureSplines();
  eng::Spline* NextTrack(float progress, float& startDis) const;
  // The measurements of item groups 1..itemCount by id (empty where the
  // template is missing), looked up once.
  const std::optional<RandomItemData>& ItemById(int id);

  std::vector<float> splineLengths_;
  std::vector<char> splineRails_;
  std::vector<eng::Spline*> splinePtrs_;
  float splineTotal_ = 0;
  std::vector<std::optional<RandomItemData>> itemById_;
  std::vector<char> itemKnown_;
};

}  // namespace tovrin
