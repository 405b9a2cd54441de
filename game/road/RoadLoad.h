#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/spline/SplinePoint.h"
#include "game/app/GameType.h"
#include "game/app/Singleton.h"
#include "game/content/LocalAssetMgr.h"
#include "game/road/PrefabInfo.h"
#include "game/road/RoadItemInfo.h"
#include "game/road/RoadLoadModel.h"
#include "game/road/SplineList.h"

namespace tovrin {

// The level editor of the authoring tool: lays a level out with the game's
// own joining and placing rules, lets the designer add and remove pieces and
// items, and saves the level's two files. Copies are made directly from the
// templates (not pooled) under this object.
//
// Template fields: "level" (text), "model" ("Level", "Item" or "Random"),
// "saveFolder" (the resource folder that receives "Level/" and "Item/";
// without one nothing is saved), "roadType", "itemName".
class RoadLoad : public SingletonMonoBehavior<RoadLoad> {
  ENG_COMPONENT(RoadLoad)
 public:
  GameType curGameType = GameType::Tovrin;
  std::vector<eng::Vec3> posList;
  std::vector<eng::SplinePoint> splinePoints;
  RoadLoadModel m_model = RoadLoadModel::Level;
  std::string level;
  std::string roadType;
  std::vector<std::string> levelList;
  SplineList roadList;
  std::vector<PrefabInfo> prefabList;
  std::vector<RoadItemInfo> itemInfoList;
  float totalLength = 0;
  std::string itemName;
  std::string saveFolder;

  // Builds level `level` from its files, or from the generator in Random mode.
  void LoadRoad();
  // Writes the two files of level `level` (not in Random mode); false when nothing was saved.
  bool SaveRoad();
  // Lays one more piece from a template; a piece added by hand (isLoad false) joins levelList.
  eng::GameObject* AddRoadLine(PrefabPtr templateNode, bool isLoad);
  void RemoveRoadLine();
  eng::GameObject* AddItem(const std::string& _item, float _progress);
  void SetItem(eng::GameObject* item, float distance);
  void RemoveItem(eng::GameObject* item);
  void Reset();
  void RefreshLevel();

  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;

 private:
  void LayLevel(const std::vector<std::string>& names);
};

}  // namespace tovrin
