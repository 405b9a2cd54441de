#pragma once
#include <string>
#include <vector>

#include "game/road/ItemData.h"
#include "game/road/RoadProxy.h"

namespace tovrin {

class TovrinRandom;

// The road of the Tovrin game type: hand-made levels 1 to 11 from their
// level files, generated levels from 12 on, a start piece in front and the
// finish at the end.
class TovrinRoad : public RoadProxy {
  ENG_COMPONENT(TovrinRoad)
 public:
  static constexpr int kLastFileLevel = 11;
  static constexpr const char* kStartPiece = "Road_0_start";

  eng::Ref<eng::GameObject> final;
  eng::Ref<TovrinRandom> randomLevel;

  void Init() override;
  // Builds the current level of the Tovrin game type.
  void CreateRoad() override;
  void Reset() override;
  void AddRoadLine(const std::string& path) override { RoadProxy::AddRoadLine(path); }
  void SpawnFinal();

  // Builds level lv (what CreateRoad does for the current level).
  void CreateLevel(int lv);
  // Builds a road from a piece list (start piece included) and an item list.
  void BuildLists(const std::vector<std::string>& pieces, const std::vector<ItemData>& items);
  // The piece names (start piece first) and items of level lv as the road
  // builds them, without building anything. fromFiles tells which source was used.
  bool LevelLists(int lv, std::vector<std::string>& pieces, std::vector<ItemData>& items, bool* fromFiles = nullptr);

 protected:
  void InitMsg() override {}
  void ClearMsg() override {}
};

}  // namespace tovrin
