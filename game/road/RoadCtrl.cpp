/*
 * Turns distances and fractions along a chain of curves into world placements, and bends flat
 * objects onto them. Chain queries find the curve that holds the fraction and hand over to
 * GetSplinePoint, which places one shared follower on it and reads back its transform.
 * LocalToWorldPoint adds the sideways and upward offset to that result, and the item and curve
 * methods build on it. The same class creates a road per game type when first asked for, shows one
 * at a time and hides them all on TotalReset.
 */
#include "game/road/RoadCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Send.h"
#include "game/app/ToolMgr.h"
#include "game/content/ObjectPool.h"
#include "game/road/RoadProxy.h"
#include "game/road/SplineProxy.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(RoadCtrl);

namespace {
float CurveLength(const eng::Ref<eng::Spline>& s) { return s ? s->Length() : 0.0f; }
}  // namespace

void RoadCtrl::Init() {
  EnsureMeasurer();
  // Init may run more than once; the flag keeps the handler from being registered twice.
  if (!msgRegistered_) {
    Send::RegisterMsg(SendType::TotalReset, this, &RoadCtrl::TotalReset);
    msgRegistered_ = true;
  }
}

void RoadCtrl::OnDestroy() {
  if (msgRegistered_) Send::UnregisterMsg(SendType::TotalReset, this, &RoadCtrl::TotalReset);
  msgRegistered_ = false;
}

bool RoadCtrl::EnsureMeasurer() {
  if (measurer) return true;
  // A failed attempt is remembered, so the pool is asked and the error logged once, not on every
  // point query.
  if (measurerMissing_) return false;
  ObjectPool* pool = ObjectPool::Instance();
  eng::GameObject* go = pool ? pool->GetObj(kMeasurerPath) : nullptr;
  eng::SplineFollower* f = go ? go->GetComponent<eng::SplineFollower>() : nullptr;
  if (go && !f) f = go->AddComponent<eng::SplineFollower>();
  if (!f) {
    // Queries still answer, straight from the curves.
    measurerMissing_ = true;
    eng::log::Error(std::string("RoadCtrl: no measuring follower at Prefab/") + kMeasurerPath);
    return false;
  }
  // Following would move the measurer by itself, and an offset would shift every answer away from
  // the curve.
  f->SetFollow(false);
  f->SetOffset(eng::Vec2(0));
  f->SetRotationOffset(eng::Vec3(0));
  measurer = eng::Ref<eng::SplineFollower>(f);
  return true;
}

void RoadCtrl::InitRoad() {
  // Looked up, not made: a road can be shown without a run controller (tools).
  GameType type = GameType::Tovrin;
  if (BattleCtrl* battle = gameObject().world().FindObjectOfType<BattleCtrl>(true)) type = battle->curGameType;
  InitRoad(type);
}

void RoadCtrl::InitRoad(GameType type) {
  curGameType = type;
  // A road that was destroyed also comes back as null here and is created anew. For None nothing
  // is created, and the loop below hides every road there is.
  if (type != GameType::None && !GetRoad(type)) CreateRoad(type);
  for (auto& [t, road] : roadDic) {
    if (!road) continue;
    road->gameObject().SetActive(t == curGameType);
    if (t == curGameType) road->CreateRoad();
  }
}

void RoadCtrl::CreateRoad(GameType type) {
  eng::GameObject* holder = gameObject().world().CreateObject(EnumName(type), &transform());
  ObjectPool* pool = ObjectPool::Instance();
  eng::GameObject* go = pool ? pool->GetObj(std::string(EnumName(type)) + "/Road") : nullptr;
  if (!go) return;
  go->transform().SetParent(&holder->transform(), true);
  go->SetActive(true);
  if (type == GameType::None) return;
  RoadProxy* road = go->GetComponent<RoadProxy>();
  if (!road) road = go->AddComponent<RoadProxy>();
  road->Init();
  roadDic[type] = eng::Ref<RoadProxy>(road);
}

RoadProxy* RoadCtrl::GetRoad(GameType type) const {
  auto it = roadDic.find(type);
  return it == roadDic.end() ? nullptr : it->second.get();
}

float RoadCtrl::GetTotalLength(const SplineList& list) {
  // Destroyed curves count as 0, in step with the walks below, which skip them; the fractions
  // therefore refer to the curves that are still there.
  float sum = 0;
  for (auto& s : list) sum += CurveLength(s);
  return sum;
}

PointData RoadCtrl::GetSplinePoint(eng::Spline* spline, float progress) {
  PointData r;
  if (!spline) return r;
  // Clamping alone would let NaN through, so anything not finite becomes 0, the start of the
  // curve.
  progress = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
  float d = progress * spline->Length();
  if (EnsureMeasurer()) {
    eng::Transform& t = measurer->transform();
    uint32_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const Measured& last = lastMeasured_;
    // The distance is compared bit for bit, not within a tolerance, so a reused answer is exactly
    // what a new placement would give. The measurer's current curve is checked too, as other code
    // can reach the public follower and put it elsewhere.
    if (last.by == measurer && last.spline.get() == spline && measurer->spline() == spline && last.distanceBits == bits &&
        last.table == spline->tableSerial() && !spline->transform().ChangedSince(last.stamp) &&
        !t.ChangedSince(last.stamp))
      return last.point;
    if (measurer->spline() != spline) measurer->SetSpline(spline);
    measurer->SetDistance(d);
    r.pos = t.position();
    r.euler = t.eulerAngles();
    r.dir = t.forward();
    // The change count is taken after the measurer has moved. Taken earlier, it would make the
    // measurer's own move look like a later change, and the stored point would never be reused.
    lastMeasured_ = {measurer, eng::Ref<eng::Spline>(spline), bits, spline->tableSerial(), eng::Transform::changeCount(), r};
    return r;
  }
  // Without a follower the curve is sampled directly at the same distance.
  eng::SplineSample s = spline->EvaluateDistance(d);
  r.pos = s.position;
  r.euler = eng::EulerAngles(s.rotation);
  r.dir = s.forward;
  return r;
}

PointData RoadCtrl::GetSplineListPoint(const SplineList& list, float totalProgress, float totalLength) {
  totalProgress = std::isfinite(totalProgress) ? std::clamp(totalProgress, 0.0f, 1.0f) : 0.0f;
  float run = 0, before = 0;
  eng::Spline* last = nullptr;
  float lastBefore = 0;
  for (auto& ref : list) {
    eng::Spline* s = ref.get();
    if (!s) continue;
    float len = s->Length();
    run += totalLength > 0 ? len / totalLength : 0.0f;
    // run is a fraction, before a distance. With curves of 100 and 50 and a fraction of 0.8, the
    // distance is 0.8 * 150 = 120; the first curve ends at 0.667, so the second is asked for (120
    // - 100) / 50 = 0.4. totalLength has to be the sum for this same list.
    if (totalProgress <= run) return GetSplinePoint(s, len > 0 ? (totalProgress * totalLength - before) / len : 0.0f);
    last = s;
    lastBefore = before;
    before += len;
  }
  // The summed fractions can fall a rounding error short of 1: the end of
  // the road is then the end of its last curve, not the origin.
  if (last) {
    float len = last->Length();
    return GetSplinePoint(last, len > 0 ? (totalProgress * totalLength - lastBefore) / len : 1.0f);
  }
  return PointData();
}

PointData RoadCtrl::LocalToWorldPoint(const SplineList& roadList, float x, float y, float z, float progress) {
  PointData r = GetSplineListPoint(roadList, progress, GetTotalLength(roadList));
  // Only the heading in the ground plane turns the offset: on a slope, x stays level and y goes
  // straight up. The returned dir is flat as well, while euler keeps the slope.
  r.dir.y = 0;
  float theta = ToolMgr::SignedAngleBetween(eng::Vec3(0, 0, 1), r.dir, eng::Vec3(0, 1, 0));
  // (x, y, z) turned by -theta about the vertical through (0, 0, z), less (0, 0, z), at height y.
  eng::Vec3 turned = ToolMgr::Instance().GetRotPos(eng::Vec3(x, y, z), eng::Vec3(0, 0, z), -theta, true);
  // z cancels out here. Where the road heads along +z, theta is 0 and an offset of x 2, y 1 adds
  // (2, 1, 0), whatever z was.
  r.pos += eng::Vec3(turned.x, y, turned.z - z);
  return r;
}

std::vector<eng::SplinePoint> RoadCtrl::GetSplinePoints(const SplineList& roadList, eng::Spline* spline,
                                                        float curPorgress) {
  std::vector<eng::SplinePoint> out;
  if (!spline) return out;
  // Only the control points as stored are read, so the curve needs no
  // table here: the caller builds it once the bent points are written.
  float L = GetTotalLength(roadList);
  // The points keep their own order: the distance keys along them never decrease.
  for (const eng::SplinePoint& p : spline->GetPoints(spline->space())) {
    const eng::Vec3& v = p.position;
    // Each control point gets its own road fraction: with a start of 0.5 on a road of 200, a point
    // at z 20 is laid at 0.6. This is what makes the curve follow a bend instead of only being
    // turned.
    float f = curPorgress + (L > 0 ? v.z / L : 0.0f);
    PointData w = LocalToWorldPoint(roadList, v.x, v.y, v.z, f);
    out.emplace_back(w.pos);
  }
  return out;
}

void RoadCtrl::SetItemPos(eng::GameObject* item, const TemplateNode& templateNode, const SplineList& roadList,
                          float startProgress) {
  if (!item || !templateNode.valid()) return;
  eng::Vec3 p = templateNode.worldPosition();
  float L = GetTotalLength(roadList);
  // The item's own z moves the start forward, and its curve is then bent from that fraction, not
  // from startProgress.
  float f = startProgress + (L > 0 ? p.z / L : 0.0f);
  PointData r = LocalToWorldPoint(roadList, p.x, p.y, p.z, f);
  item->transform().SetPosition(r.pos);
  item->transform().SetEulerAngles(r.euler);
  if (auto* curve = item->GetComponent<eng::Spline>()) {
    // The flat points are only there to be bent: the curve is built once,
    // from the bent ones (what a build of the flat ones would make is never read).
    bool autoUpdate = curve->autoUpdate();
    curve->SetAutoUpdate(false);
    curve->SetPoints(templateNode.CurvePoints(), eng::Spline::Space::World);
    std::vector<eng::SplinePoint> bent = GetSplinePoints(roadList, curve, f);
    curve->SetPoints(bent, eng::Spline::Space::World);
    curve->SetAutoUpdate(autoUpdate);
    curve->Rebuild();
  }
}

eng::Spline* RoadCtrl::GetNextTrack(const SplineList& roadList, float progress, float& startDis, float& endDis) {
  startDis = endDis = 0;
  float total = GetTotalLength(roadList);
  if (total <= 0) return nullptr;
  float sum = 0;
  for (auto& ref : roadList) {
    eng::Spline* s = ref.get();
    if (!s) continue;
    float len = s->Length();
    sum += len;
    // The curve that holds progress qualifies too. With three pieces of 100, rails on the last
    // only and a progress of 0.4, the second piece is passed over and the third returned with 200
    // and 300. If none qualifies, both distances stay 0.
    if (sum / total >= progress && s->gameObject().GetComponent<SplineProxy>()) {
      startDis = sum - len;
      endDis = sum;
      return s;
    }
  }
  return nullptr;
}

eng::Spline* RoadCtrl::GetProgressSpline(const SplineList& roadList, float progress, float& endDis) {
  endDis = 0;
  float total = GetTotalLength(roadList);
  if (total <= 0) return nullptr;
  float sum = 0;
  for (auto& ref : roadList) {
    eng::Spline* s = ref.get();
    if (!s) continue;
    sum += s->Length();
    // At a joint the earlier curve wins: with two curves of 100, 0.5 gives the first and an endDis
    // of 100. progress is not clamped, so a value above 1 ends in null.
    if (sum / total >= progress) {
      endDis = sum;
      return s;
    }
  }
  return nullptr;
}

void RoadCtrl::TotalReset(Objs&) {
  for (auto& [t, road] : roadDic) {
    if (!road) continue;
    // The roads stay in roadDic, so the next InitRoad shows and builds the same one again.
    road->Reset();
    road->gameObject().SetActive(false);
  }
}

}  // namespace tovrin
