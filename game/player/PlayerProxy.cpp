/*
 * Moves a player along a chain of curves by distance and reports its progress and camera point.
 * SetRoad selects the first curve and measures the road, Reset then sets the start distance, and
 * Spawn places the player there. Each Move advances curDis, places the player, and at a curve's
 * end goes on to the next one or calls Complete. Positions follow from curDis and maxDis, so both
 * must belong to curSpline.
 */
#include "game/player/PlayerProxy.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/road/PointData.h"
#include "game/road/RoadCtrl.h"
#include "game/road/RoadProxy.h"

namespace tovrin {

namespace {
constexpr float kCameraBack = 15.0f;
}  // namespace

// Sends a kept payload holding `values`, refilled in place (one a handler
// reshaped last time is made afresh). The payload is lent out for the send and
// taken back only if this player still exists after it; a send of the same
// message from inside a handler finds none and makes its own.
template <class... T>
void PlayerProxy::SendKept(SendType type, Objs PlayerProxy::*kept, const T&... values) {
  Objs objs = std::move(this->*kept);
  size_t i = 0;
  // The size is compared first and the fold stops at the first mismatch, so no index runs past the
  // payload.
  const bool fits = objs.size() == sizeof...(T) && ((std::any_cast<T>(&objs[i++]) != nullptr) && ...);
  if (fits) {
    i = 0;
    ((*std::any_cast<T>(&objs[i++]) = values), ...);
  } else {
    objs.clear();
    (objs.emplace_back(values), ...);
  }
  eng::Ref<PlayerProxy> self(this);
  Send::Instance().Dispatch(type, objs);
  if (self) this->*kept = std::move(objs);
}

void PlayerProxy::Init() {
  eng::GameObject* root = &gameObject();
  ctrlParent = eng::Ref<eng::GameObject>(Util::GetChild(root, "Ctrl"));
  human = eng::Ref<eng::GameObject>(Util::GetChild(root, "Ctrl/model/human"));
  itemParent = eng::Ref<eng::GameObject>(Util::GetChild(root, "Ctrl/model/item"));
}

int PlayerProxy::CurveCount() const {
  RoadProxy* road = roadProxy.get();
  return road ? static_cast<int>(road->roadList.size()) : 0;
}

void PlayerProxy::SetRoad(RoadProxy* road) {
  roadProxy = eng::Ref<RoadProxy>(road);
  // The index is set before ChangeSpline, which picks the curve by it. That call also zeroes
  // curDis, so the start distance has to be set afterwards by Reset.
  curRoadID = 0;
  ChangeSpline();
  totalDis = road ? RoadCtrl::GetTotalLength(road->roadList) : 0.0f;
}

void PlayerProxy::ChangeSpline() {
  curDis = 0;
  RoadProxy* road = roadProxy.get();
  // Without a valid curve the spline is cleared, which makes SetPlayerPos do nothing; maxDis keeps
  // its last value.
  if (!road || curRoadID < 0 || curRoadID >= CurveCount()) {
    curSpline.reset();
    return;
  }
  curSpline = road->roadList[static_cast<size_t>(curRoadID)];
  if (eng::Spline* s = curSpline.get()) maxDis = s->Length();
}

void PlayerProxy::Reset() {
  // Only the index goes back to zero; curSpline is not selected again here, so SetRoad has to run
  // before a new run.
  curRoadID = 0;
  curDis = startDis;
  curTotalDis = 0;
  if (auto* c = CtrlTransform()) c->SetLocalPosition(eng::Vec3(0, 0, 0));
  SwitchState(PlayerState::Idle);
}

void PlayerProxy::Spawn() {
  SetPlayerPos();
  SetCameraPos();
}

void PlayerProxy::SetPlayerPos() {
  eng::Spline* s = curSpline.get();
  RoadCtrl* road = RoadCtrl::Instance();
  if (!s || !road) return;
  // The point is looked up by share of the curve: 15 units into a curve of 60 gives 0.25. A curve
  // without length uses its start.
  const float progress = maxDis > 0 ? curDis / maxDis : 0.0f;
  PointData p = road->GetSplinePoint(s, progress);
  transform().SetPosition(p.pos);
  transform().SetEulerAngles(p.euler);
}

void PlayerProxy::SetCameraPos() {
  const eng::Vec3 forward = transform().forward();
  // Reads the root's transform, so it must follow SetPlayerPos. The height of "Ctrl" travels as a
  // separate value, as raising that child does not move the root.
  PointData point(transform().position() - forward * kCameraBack, transform().localEulerAngles(), "");
  point.dir = forward;
  const eng::Transform* c = CtrlTransform();
  const float height = c ? c->localPosition().y : 0.0f;
  SendKept(SendType::SetCameraPos, &PlayerProxy::cameraMsg_, point, height);
}

void PlayerProxy::SwitchState(PlayerState state) {
  if (playerState != state) playerState = state;
}

void PlayerProxy::Complete() {
  curDis = 0;
  SwitchState(PlayerState::Complete);
}

void PlayerProxy::Move() {
  const float dt = eng::Time::fixedDeltaTime();
  // The clamp stops the player exactly at the curve's end, and it is placed there before the next
  // curve is selected.
  curDis = std::clamp(curDis + dt * speed, 0.0f, maxDis);
  SetPlayerPos();
  SetCameraPos();
  if (curDis >= maxDis) {
    // Distance beyond the end of a finished curve is dropped.
    curTotalDis += maxDis;
    curRoadID += 1;
    if (curRoadID < CurveCount()) ChangeSpline();
    else Complete();
  }
  // ChangeSpline and Complete both zero curDis, so a finished curve is not counted twice. With
  // curves of 60 and 40, the end of the first gives (60 + 0) / 100 = 0.6.
  const float share = totalDis > 0 ? (curTotalDis + curDis) / totalDis : 1.0f;
  SendKept(SendType::LevelProgress, &PlayerProxy::progressMsg_, share);
}

}  // namespace tovrin
