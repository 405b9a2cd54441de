#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/ui/UIAnimData.h"

namespace tovrin {

// Makes a set of child nodes pop in one after another each time its object is shown.
//
// Template field: "dataList": [{"target": "node/path", "time": 0.2, "showTime": 0.25}, ...]
// (paths relative to this object).
class UIAnim : public eng::Behaviour {
  ENG_COMPONENT(UIAnim)
 public:
  std::vector<UIAnimData> dataList;
  std::vector<eng::Vec3> scaleList;  // the nodes' own scales, recorded at creation

  void Load(const nlohmann::json& f, eng::LoadContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace tovrin
