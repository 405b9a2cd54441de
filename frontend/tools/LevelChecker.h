#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "frontend/tools/LevelReport.h"
#include "frontend/tools/RideGrid.h"

namespace eng {
class GameObject;
}

namespace tovrin {

class TovrinRoad;
class RoadCtrl;

// Builds levels the way the game does, in the current world, and checks what
// was built: missing templates and level files, items past the road's end,
// overlapping items, items on rail pieces, rails out of a new rider's reach,
// stretches no stance can ride (no ground within reach, or hazards on every
// lane) and hand-made levels that cannot pay a multiplier of 3.
class LevelChecker {
 public:
  // Rider numbers the checks use (a new rider: two segments).
  static constexpr float kSegment = 1.8f;
  static constexpr int kStartSegments = 2;
  static constexpr float kMaxSpread = 2.5f;     // largest half-spread w
  static constexpr float kWheelOffset = 0.6f;   // wheel centre at x = +-(w + 0.6)
  static constexpr float kWheelHeight = 0.7f;
  static constexpr float kProbeLength = 10.0f;  // from 1 above the left wheel, straight down
  static constexpr float kFallDistance = 4.5f;  // the rider falls after 0.25 s (5 units) without ground
  static constexpr float kSpreadRate = 0.5f;    // half-spread a rider can change per unit of road
  static constexpr float kSpeed = 20.0f;
  static constexpr float kRailMin = 1.4f, kRailMax = 2.6f, kRailWidthMin = 0.5f;
  static constexpr float kRewardSegments = 3.5f;  // enough for a multiplier of 3 on the stairs
  // Enough for a second stair: the first stair takes a segment and the climb
  // goes on while two are left; a last part shorter than a quarter segment
  // falls away without counting towards the cut.
  static constexpr float kLiftSegments = 2.25f;

  LevelChecker();
  ~LevelChecker();

  // Builds level lv and reports what it holds and its warnings; with check,
  // also its problems.
  LevelReport Build(int lv, bool check = true);
  // What a rider meets along the level last built (r is its report).
  RideGrid Survey(const LevelReport& r);
  // Rail pieces probed at every spread along their whole length, also where
  // a road or deck runs whole across (slower; the grid comes out the same).
  void SetProbeEverySpread(bool on) { probeEverySpread_ = on; }

  // The item parts a rider can meet (hazards, pads, coins), laid along the road.
  struct Walk;

 private:
  struct Span {
    float from, to;
  };
  RideGrid Survey(const LevelReport& r, const Walk& w);
  std::vector<Span> WideSpans(const LevelReport& r) const;
  void CheckItems(LevelReport& r);
  void CheckRails(LevelReport& r);
  void CheckPath(LevelReport& r, const RideGrid& g);
  void CheckReward(LevelReport& r);
  void CheckLift(LevelReport& r);

  eng::Ref<eng::GameObject> poolObj_, roadCtrlObj_;
  float wheelRadius_ = 0.75f;
  bool probeEverySpread_ = false;
};

}  // namespace tovrin
