#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimatorPose.h"
#include "engine/anim/AnimatorTransition.h"

namespace eng {

// A node of an animator's state machine.
struct AnimatorState {
  std::string name;
  AnimatorPose pose = AnimatorPose::None;
  float length = 1;  // seconds of one cycle of the pose (a bounce, a hop, a stride)
  // Child paths (relative to the animator's object) shown or hidden on entry:
  // the stand-in for clips that swap parts, like a chest lid.
  std::vector<std::string> show;
  std::vector<std::string> hide;
  std::vector<AnimatorTransition> transitions;
};

}  // namespace eng
