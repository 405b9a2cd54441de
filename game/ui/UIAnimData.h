#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tweener.h"

namespace tovrin {

// One node of a UIAnim: after `time` seconds it grows from nothing to
// `scale` in `showTime` seconds.
struct UIAnimData {
  eng::Ref<eng::GameObject> target;
  float time = 0;
  float showTime = 0.25f;
  eng::Vec3 scale{1, 1, 1};
  // The running pop-in; shared with the routine that starts it after the delay.
  std::shared_ptr<eng::Tweener> tweener = std::make_shared<eng::Tweener>();
  eng::RoutineHandle routine;

  // Hides the node at once and starts its pop-in towards s.
  void OnOpen(eng::Vec3 s);
  // Stops a pending or running pop-in where it is.
  void Stop();
};

}  // namespace tovrin
