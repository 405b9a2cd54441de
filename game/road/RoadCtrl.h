#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePoint.h"
#include "game/app/BroadcastCallBack.h"
#include "game/app/GameType.h"
#include "game/app/Singleton.h"
#include "game/road/PointData.h"
#include "game/road/SplineList.h"
#include "game/road/TemplateNode.h"

namespace tovrin {

class RoadProxy;

// Keeps one road per game type and answers where things lie on it: lengths,
// points at a road or piece fraction, and laying flat, locally authored
// objects and curves onto the curved road.
//
// Fractions: a road fraction is a distance from the start of the first curve
// divided by the summed length of the chain; a piece fraction the same
// within one curve. Point queries share one measuring follower, so they must
// not interleave (all of this runs on the main thread).
class RoadCtrl : public SingletonMonoBehavior<RoadCtrl> {
  ENG_COMPONENT(RoadCtrl)
 public:
  // Pool path of the measuring follower's template ("Prefab/" + this).
  static constexpr const char* kMeasurerPath = "Tovrin/SplineMeasurer";

  GameType curGameType = GameType::None;
  std::map<GameType, eng::Ref<RoadProxy>> roadDic;
  eng::Ref<eng::SplineFollower> measurer;

  // Once at start-up: the measuring follower and the TotalReset handler.
  void Init();
  // Shows and builds the road of the run controller's game type.
  void InitRoad();
  // The same for a given game type (tools and tests build without a run controller).
  void InitRoad(GameType type);
  RoadProxy* GetRoad(GameType type) const;

  static float GetTotalLength(const SplineList& list);
  // The point at piece fraction progress (clamped to 0..1) of one curve.
  PointData GetSplinePoint(eng::Spline* spline, float progress);
  // The point at road fraction totalProgress (clamped) of the chain.
  PointData GetSplineListPoint(const SplineList& list, float totalProgress, float totalLength);
  // x to the right of and y above the road point at road fraction progress,
  // oriented like the road there; z is folded into progress by the caller.
  PointData LocalToWorldPoint(const SplineList& roadList, float x, float y, float z, float progress);
  // Control points that bend spline (authored flat) onto the road from road fraction curPorgress.
  std::vector<eng::SplinePoint> GetSplinePoints(const SplineList& roadList, eng::Spline* spline, float curPorgress);
  // Places item on the road as templateNode lies in its flat template, and
  // bends item's curve (if any) the same way.
  void SetItemPos(eng::GameObject* item, const TemplateNode& templateNode, const SplineList& roadList,
                  float startProgress);
  // The first curve ending at or beyond road fraction progress that carries rails.
  static eng::Spline* GetNextTrack(const SplineList& roadList, float progress, float& startDis, float& endDis);
  // The first curve ending at or beyond road fraction progress.
  static eng::Spline* GetProgressSpline(const SplineList& roadList, float progress, float& endDis);

  void TotalReset(Objs& objs);

  void OnDestroy() override;

 private:
  void CreateRoad(GameType type);
  bool EnsureMeasurer();
  bool msgRegistered_ = false;
  bool measurerMissing_ = false;
  // Where the measurer was last put. Asked again for the same distance on
  // the same curve, with neither the curve (its table, its placement) nor
  // the measurer changed since, it stands there already: placing it again
  // would write the same bits and read back the same point.
  struct Measured {
    eng::Ref<eng::SplineFollower> by;
    eng::Ref<eng::Spline> spline;
    uint32_t distanceBits = 0;
    uint64_t table = 0;
    uint64_t stamp = 0;
    PointData point;
  };
  Measured lastMeasured_;
};

}  // namespace tovrin
