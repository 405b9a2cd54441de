#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace tovrin {

// The growth effects on both wheels: shown while the stick grows, hidden
// again once `delayTime` seconds have passed since the last growth.
class RollerStickWheelFxProxy {
 public:
  std::vector<eng::Ref<eng::GameObject>> fxList;
  float curTime = 0;
  float delayTime = 0;

  // Adds an effect node once; a missing node is skipped.
  void Add(eng::GameObject* item);
  void SetActive(bool active, float delay);
  // Counts the delay down by the frame time of the calling update.
  void m_Update();
};

}  // namespace tovrin
