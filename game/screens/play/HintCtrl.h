#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tovrin {

// Decides when the teaching hints show. The drag hint: from the start of a
// run on level 1, or on any level until the player has ever dragged, until
// the first drag. The rail hint: once a run, when the first rail lies a short
// way ahead of the rider, for a couple of seconds. Neither touches the run:
// they only open and close their own windows.
class HintCtrl : public eng::Behaviour {
  ENG_COMPONENT(HintCtrl)
 public:
  static constexpr const char* DRAGGED_KEY = "HintDragDone";  // saved once the player has dragged
  static constexpr float kDragPixels = 0.02f;   // of the screen width: less is a tap, not a drag
  static constexpr float kRailAhead = 32.0f;    // units before the first rail
  static constexpr float kRailHintTime = 2.5f;  // seconds

  void Update() override;

 private:
  void BeginRun();
  void EndRun();
  void WatchDrag();
  void WatchRails();

  bool inRun_ = false;
  bool dragHint_ = false;  // shown this run
  bool dragged_ = false;   // a drag happened this run
  bool pointerWasDown_ = false;
  eng::Vec2 downAt_{0, 0};
  std::vector<eng::Vec3> railStarts_;  // where the run's rails begin (curves named rail…)
  bool railHintDone_ = false;
  double railHintAt_ = -1;
};

}  // namespace tovrin
