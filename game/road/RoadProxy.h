#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/road/SplineList.h"

namespace tovrin {

class ItemProxy;

// The road of one game type: its pieces in road order and the items standing
// on it. Joins pooled pieces end to end and spawns pooled items.
class RoadProxy : public eng::Behaviour {
  ENG_COMPONENT(RoadProxy)
 public:
  SplineList roadList;
  std::vector<eng::Ref<ItemProxy>> itemList;

  virtual void Init() {}
  virtual void CreateRoad() {}
  // Everything back to the pool; the road is empty afterwards.
  virtual void Reset();
  // Joins one piece from the pool path to the end of the chain.
  virtual void AddRoadLine(const std::string& path);
  // An item from "Tovrin/Item/" + itemName, its origin `progress` world units from the road's start.
  virtual void SpawnItem(const std::string& itemName, float progress);

  void OnEnable() override { InitMsg(); }
  void OnDisable() override { ClearMsg(); }

 protected:
  virtual void InitMsg() {}
  virtual void ClearMsg() {}
  // The last curve's end point E and the point before it P, in world coordinates.
  bool LastEnd(eng::Vec3& E, eng::Vec3& P) const;
};

}  // namespace tovrin
