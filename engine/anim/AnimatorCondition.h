#pragma once
#include <string>

namespace eng {

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// One test on a parameter; a transition fires when all of its tests hold.
// If / IfNot read bools and triggers; the others compare a float or int
// against the threshold.
struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

}  // namespace eng
