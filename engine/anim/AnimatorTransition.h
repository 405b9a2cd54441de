#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimatorCondition.h"

namespace eng {

// A jump to another state; instant (no cross-fade). With an exit time it
// waits until the state has run that many seconds; it needs conditions, an
// exit time, or both.
struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float exitTime = -1;  // seconds into the state; < 0: none
  // For transitions from any state: may restart the state already running.
  bool canTransitionToSelf = true;
};

}  // namespace eng
