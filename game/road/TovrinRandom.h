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
};

}  // namespace tovrin
