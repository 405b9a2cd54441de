#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/spline/SplinePoint.h"
#include "game/road/PointData.h"
#include "game/road/RandomItemData.h"
#include "game/road/SplineList.h"

namespace tovrin {

// An item standing on the road: a group of parts (its direct children)
// authored flat, as if the road ran straight ahead (z along, x to the right,
// y up), and laid part by part onto the curved road. A pooled copy captures
// its parts' authored placement once and goes back to it on every Reset.
class ItemProxy : public eng::Behaviour {
  ENG_COMPONENT(ItemProxy)
 public:
  float length = 0;
  float addHeight = 0;
  float reduceHeight = 0;
  std::vector<eng::Ref<eng::GameObject>> childList;
  std::vector<PointData> defaultPointList;
  std::map<const eng::GameObject*, std::vector<eng::SplinePoint>> splinePointDic;
  SplineList roadList;
  float totalLength = 0;
  float startProgress = 0;

  // Captures the parts, once per copy.
  virtual void Init();
  virtual void AddChild(eng::GameObject* child);
  virtual void Reset();
  virtual void ResetChild(int index, eng::GameObject* child);
  virtual RandomItemData GetData();
  // Places the item with its origin _startDis world units from the road's start.
  virtual void SetTotalProgress(const SplineList& list, float _startDis);
  virtual void SetChildList();
  virtual void SetChild(int index);
  // Rebuilds every active curve of the item and below it.
  void RefreshSpline();

  // The measurements of an item template, read from the template itself.
  static RandomItemData MeasureTemplate(std::shared_ptr<const eng::Prefab> prefab);

  static constexpr const char* kFinalPoint = "finalPoint";
};

}  // namespace tovrin
