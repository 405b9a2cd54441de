#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/spline/Spline.h"
#include "game/app/GameType.h"
#include "game/app/Singleton.h"
#include "game/road/ItemData.h"
#include "game/road/RandomItemData.h"
#include "game/road/RoadTurnType.h"
#include "game/road/SplineList.h"

namespace tovrin {

// Generates a level from its number: a list of road-piece names and a list
// of items with their distances. Every draw comes from the shared seeded
// generator, seeded with the level number, so a number always gives the same
// road. This base keeps the road walk, the item walk and the template
// measurements; a game type's generator replaces the choices.
class RandomLevelCtrl : public SingletonMonoBehavior<RandomLevelCtrl> {
  ENG_COMPONENT(RandomLevelCtrl)
 public:
  RandomLevelCtrl();

  GameType gameType = GameType::None;
  int curLv = 1;
  std::string lineRoad = "Road_1_line";
  std::vector<std::string> turnLeftRoadList;
  std::vector<std::string> turnRightRoadList;
  std::string checkPointName = "Item_point01";
  std::string itemName = "ItemGroup_";
  int itemCount = 50;
  std::vector<ItemData> itemList;
  RoadTurnType lastTurn = RoadTurnType::Line;
  float roadTotalLength = 0;
  std::vector<std::string> roadList;
  float maxLenght = 300;
  std::map<std::string, float> roadLengthDic;
  std::map<std::string, RandomItemData> itemDataDic;
  int curSpawnItemID = 0;
  float totalItemLength = 0;
  int checkPointCount = 0;
  int maxCheckPoint = 2;
  float checkDis = 100;
  std::map<std::string, eng::Ref<eng::Spline>> splineDic;

  virtual void Init();
  virtual void RandomLevel(GameType type, int lv);
  virtual void RandomRoad(float maxLenght, int allowTurnCount);
  virtual void AddLine(bool start);
  virtual void AddTurn(RoadTurnType type);
  virtual void AddItemList(float startDis);
  virtual void AddItem();
  virtual int GetItemIndex();

  // Length of the curve of "Tovrin/Road/" + name; 0 (not kept) when missing.
  float GetRoadLength(const std::string& name);
  // Measurements of "Tovrin/Item/" + name; nothing when the template is missing.
  std::optional<RandomItemData> GetItemData(const std::string& name);
  // Template curves of the names, in order; missing ones are left out.
  SplineList GetSplineList(const std::vector<std::string>& names);
  static std::string GetItemIndexStr(int index);

  // Generators live on objects they do not own (the road): a second one is
  // left alone instead of taking its object down with it.
  void Awake() override {}
  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;

 protected:
  // Alternating turns: the first one of a level is drawn.
  RoadTurnType CheckLastTurn();
  // The base item step: picks a group and lists it at the current distance.
  void AddItemBase();
  eng::Spline* TemplateSpline(const std::string& name);

 private:
  eng::Ref<eng::GameObject> templateHolder_;
};

}  // namespace tovrin
