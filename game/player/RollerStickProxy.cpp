/*
 * Keeps the length, opening angle and apex height of a two-legged stick in step with each other,
 * and advances them every physics step. Length operations change the segment list, refresh
 * totalLength, place apex and wheels from it, and finish with CheckRot, which limits the opening.
 * moveState decides who places the apex: in Move SetCenter puts it straight at its height, in Drop
 * Step lowers it gradually. Init must come first, as it resolves the child nodes. Reset empties
 * the stick and Spawn fills it again.
 */
#include "game/player/RollerStickProxy.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TrailRenderer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/Util.h"
#include "game/content/ObjectPool.h"
#include "game/economy/TovrinMgr.h"
#include "game/player/TriggerProxy.h"
#include "game/ui/SettingsMgr.h"
#include "game/ui/SoundMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(RollerStickProxy);

namespace {
constexpr const char* kReduceFx = "Particle/fxReduceRack";
constexpr float kReduceFxTime = 0.5f;
constexpr float kGrowFxTime = 0.25f;
constexpr float kObstacle2Offset = 0.6f;
constexpr float kProbeLift = 1.0f;
constexpr float kProbeLength = 10.0f;
// A last segment shorter than this is cut away without counting as height.
constexpr float kMinCountedCut = 0.25f;

float Rad(float deg) { return deg * eng::kDeg2Rad; }
}  // namespace

RollerStickProxy::RollerStickProxy() = default;
RollerStickProxy::~RollerStickProxy() = default;

void RollerStickProxy::Load(const nlohmann::json& j, eng::LoadContext& ctx) {
  eng::fields::Read(j, "stickCubeName", stickCubeName, &ctx);
  if (j.contains("segmentColor")) {
    eng::Color c;
    // A colour that is present but cannot be read leaves the flag unset, so the pieces are not
    // tinted.
    if (eng::fields::Read(j, "segmentColor", c, &ctx)) {
      segmentColor_ = c;
      hasSegmentColor_ = true;
    }
  }
}

void RollerStickProxy::Init() {
  eng::GameObject* root = &gameObject();
  auto child = [&](const char* path) {
    // A missing child is logged but does not stop the set-up; the methods using these nodes check
    // them for null.
    eng::GameObject* g = Util::GetChild(root, path);
    if (!g) eng::log::Warning(std::string("RollerStickProxy: ") + root->name() + " has no child \"" + path + "\"");
    return eng::Ref<eng::GameObject>(g);
  };
  center = child("Center");
  stickL = child("Center/stickL");
  stickR = child("Center/stickR");
  wheelL = child("Wheel/wheelL");
  wheelR = child("Wheel/wheelR");
  trailL = eng::Ref<eng::TrailRenderer>(Util::GetChildControl<eng::TrailRenderer>(root, "Wheel/wheelL/trail"));
  trailR = eng::Ref<eng::TrailRenderer>(Util::GetChildControl<eng::TrailRenderer>(root, "Wheel/wheelR/trail"));
  fxAddL = eng::Ref<eng::GameObject>(Util::GetChild(root, "Wheel/wheelL/fxAddRack"));
  fxAddR = eng::Ref<eng::GameObject>(Util::GetChild(root, "Wheel/wheelR/fxAddRack"));

  fxAdd = std::make_unique<RollerStickWheelFxProxy>();
  fxAdd->Add(fxAddL.get());
  fxAdd->Add(fxAddR.get());
  fxAdd->SetActive(false, 0);

  eng::Transform* wheelNode = wheelL ? wheelL->transform().parent() : nullptr;
  if (wheelNode) {
    wheelTriggrer = eng::Ref<TriggerProxy>(Util::AddMissingComponent<TriggerProxy>(&wheelNode->gameObject()));
    // An action already set is kept, so a repeated Init does not replace it. The callback holds a
    // Ref instead of a bare pointer, because the trigger sits on another object and may fire after
    // this component is gone.
    if (!wheelTriggrer->triggerAction) {
      eng::Ref<RollerStickProxy> self(this);
      wheelTriggrer->triggerAction = [self](TriggerState state, const std::string& name, eng::Transform* hit) {
        if (RollerStickProxy* s = self.get()) s->TriggerAction(state, name, hit);
      };
    }
  }
  centerRig = eng::Ref<eng::Rigidbody>(center ? center->GetComponent<eng::Rigidbody>() : nullptr);
  eng::GameObject* wheel = Util::GetChild(root, "Wheel");
  wheelNode_ = eng::Ref<eng::GameObject>(wheel);
  wheelRig = eng::Ref<eng::Rigidbody>(wheel ? wheel->GetComponent<eng::Rigidbody>() : nullptr);
  layerMask = eng::Layers::Mask({"Ray", "RayAndTrigger"});
}

void RollerStickProxy::Spawn() {
  // Has to be set before the segments are added, since SetCenter does nothing in any other state.
  moveState = StickMoveState::Move;
  const int n = std::max(1, TovrinMgr::Instance().GetLv(TovrinUpgrade::Stick));
  // One segment more than the level, with at least two: levels 0 and 1 give 2 segments, level 3
  // gives 4.
  for (int i = 0; i < n + 1; ++i) AddStickCube(1);
  SetCenter();
  SetWheel();
  gameObject().SetActive(true);
  ShowTrails(true);
  // Cleared once the wheels are in place, so no streak runs from where they were before.
  ClearTrails();
}

void RollerStickProxy::Reset() {
  StopGrind();
  // The length is zeroed before SetStickRot, which places the wheels from it. moveState is not
  // touched here; Spawn returns it to Move.
  targetRot = totalLength = curRot = 0;
  maxRot = baseMaxRot;
  SetStickRot(0);
  for (auto& cube : stickCubeList) cube->Remove(false);
  stickCubeList.clear();
  groundOffsetY = 0;
  reduceTime = 0;
  // Dead hands both bodies to the physics; they are made kinematic again before their poses are
  // zeroed, so the simulation does not move them off.
  for (auto* rig : {centerRig.get(), wheelRig.get()})
    if (rig) rig->SetIsKinematic(true);
  for (auto* node : {center.get(), wheelNode_.get()}) {
    if (!node) continue;
    node->transform().SetLocalPosition(eng::Vec3(0, 0, 0));
    node->transform().SetLocalEulerAngles(eng::Vec3(0, 0, 0));
  }
}

void RollerStickProxy::StopGrind() {
  // The flag limits the call to a loop this stick has started itself.
  if (!grinding_) return;
  grinding_ = false;
  if (SoundMgr* sound = SoundMgr::Instance()) sound->SetLoop("grind", false);
}

void RollerStickProxy::Dead() {
  moveState = StickMoveState::Dead;
  StopGrind();
  for (auto* rig : {centerRig.get(), wheelRig.get()})
    if (rig) rig->SetIsKinematic(false);
  // The segments are moved to a local list first, so a RemoveLastStickCube called during the loop
  // would find the member empty instead of destroying an element being visited.
  auto list = std::move(stickCubeList);
  stickCubeList.clear();
  for (auto& cube : list) cube->Remove(true);
}

void RollerStickProxy::AddStickCube(float length) {
  const int index = SegmentCount();
  ObjectPool* pool = ObjectPool::Instance();
  eng::GameObject* pieces[2] = {nullptr, nullptr};
  eng::Transform* holders[2] = {T(stickL), T(stickR)};
  for (int side = 0; side < 2; ++side) {
    // Without a pool or a piece this side stays null, yet the segment is still added, so the
    // length does not depend on its visuals.
    eng::GameObject* piece = pool ? pool->GetObj(PiecePath()) : nullptr;
    if (!piece) continue;
    if (holders[side]) piece->transform().SetParent(holders[side], false);
    if (auto* rb = piece->GetComponent<eng::Rigidbody>()) rb->SetIsKinematic(true);
    TintPiece(piece);
    piece->SetActive(true);
    pieces[side] = piece;
  }
  stickCubeList.push_back(std::make_unique<StickCubeProxy>(this, index, pieces[0], pieces[1]));
  stickCubeList.back()->SetLength(length);
  // SetCenter and SetWheel read totalLength, so it is refreshed first. CheckRot comes last because
  // the longer stick may need a narrower opening, which places everything again.
  totalLength = GetTotalLength();
  SetCenter();
  SetWheel();
  CheckRot();
}

void RollerStickProxy::RemoveLastStickCube() {
  // Drops the entry only; totalLength is out of date until the caller recomputes it.
  if (!stickCubeList.empty()) stickCubeList.pop_back();
}

void RollerStickProxy::SetStickRot(float rot) {
  curRot = rot;
  // Each leg turns by half the opening: 60 degrees gives -30 on the left and 30 on the right.
  if (auto* l = T(stickL)) l->SetLocalEulerAngles(eng::Vec3(0, 0, -rot / 2));
  if (auto* r = T(stickR)) r->SetLocalEulerAngles(eng::Vec3(0, 0, rot / 2));
  SetCenter();
  SetWheel();
}

void RollerStickProxy::SetCenter() {
  // Outside Move the apex is left where it is; otherwise a fall in progress would jump to its end.
  // With a length of 3.6 and an opening of 60 degrees the apex stands at 3.6 * 0.866 + 0.7, about
  // 3.82, plus the ground offset.
  if (moveState != StickMoveState::Move) return;
  centerHeight = totalLength * std::cos(Rad(curRot / 2)) + HalfWheel();
  if (auto* c = T(center)) c->SetLocalPosition(eng::Vec3(0, centerHeight + groundOffsetY, 0));
}

void RollerStickProxy::SetWheel() {
  centerHeight = totalLength * std::cos(Rad(curRot / 2)) + HalfWheel();
  stickWidth = totalLength * std::sin(Rad(curRot / 2));
  // The wheels hang from the apex where it really is, so they stay in the air with it while it
  // falls: an apex 1 unit too high puts them at 1.7 instead of 0.7. For a length of 3.6 at 60
  // degrees stickWidth is 1.8 and the wheels stand at -2.4 and 2.4.
  const float apexY = center ? center->transform().localPosition().y : centerHeight + groundOffsetY;
  const float y = apexY - centerHeight + HalfWheel();
  const float x = stickWidth + wheelOffsetX;
  if (auto* l = T(wheelL)) l->SetLocalPosition(eng::Vec3(-x, y, 0));
  if (auto* r = T(wheelR)) r->SetLocalPosition(eng::Vec3(x, y, 0));
}

float RollerStickProxy::GetTotalLength() const {
  float sum = 0;
  // Segment lengths are shares of a full segment: 1, 1 and 0.5 add up to 2.5 * 1.8 = 4.5 units.
  for (auto& cube : stickCubeList) sum += cube->curLength * stickCubeModelScaleY;
  return sum;
}

void RollerStickProxy::CheckRot() {
  const float L = totalLength;
  // Limits the opening so that neither leg reaches out further than maxWidth. At the default 90
  // degrees this starts at a length of about 3.54; a length of 5 gives 2 * asin(0.5) = 60 degrees.
  // The test also keeps maxWidth / L below 1 and L above zero, as asin and the division need.
  if (L * std::sin(Rad(baseMaxRot / 2)) > maxWidth) maxRot = 2 * std::asin(maxWidth / L) * eng::kRad2Deg;
  else maxRot = baseMaxRot;
  // An opening at or over the limit is set at once, without easing, and the target follows so that
  // Step does not open it again.
  if (curRot >= maxRot) {
    targetRot = maxRot;
    SetStickRot(maxRot);
  }
  if (L <= 0) curRot = 0;
}

void RollerStickProxy::CtrlRot(float dir) {
  // Scaling by maxRot makes a drag over a quarter of the screen cover the whole range whatever the
  // limit: 360 * 0.25 = 90, or 240 * 0.25 = 60 when maxRot is 60.
  targetRot += (maxRot / baseMaxRot) * 360.0f * dir;
  targetRot = std::clamp(targetRot, 0.0f, maxRot);
}

void RollerStickProxy::AddStickLength(float value, bool canAdd, bool showFx) {
  if (value > 0 && showFx && fxAdd) fxAdd->SetActive(true, kGrowFxTime);
  if (stickCubeList.empty()) {
    // An empty stick gets a segment of length zero for AddLength to grow; shortening an empty
    // stick does nothing.
    if (value > 0) AddStickCube(0);
    else return;
  }
  stickCubeList.back()->AddLength(value, canAdd, false);
  totalLength = GetTotalLength();
  // stickWidth still holds the spread from before the change. With a spread of 1.8, growing from
  // 3.6 to 4.5 closes the opening from 60 to about 47 degrees. Setting targetRot as well drops any
  // steering not yet eased in. Once the legs are shorter than the spread, asin has no answer, so
  // the angle stays and the wheels move in.
  if (stickWidth <= totalLength) {
    // The wheels keep their spread; the rider rises or sinks instead.
    curRot = targetRot = totalLength > 0 ? 2 * std::asin(stickWidth / totalLength) * eng::kRad2Deg : 0;
    SetStickRot(curRot);
  } else {
    SetCenter();
    SetWheel();
  }
  CheckRot();
}

void RollerStickProxy::ReduceLength(float value) {
  if (ObjectPool* pool = ObjectPool::Instance()) {
    const eng::Ref<eng::GameObject>* wheels[2] = {&wheelL, &wheelR};
    const eng::Ref<eng::GameObject>* marks[2] = {&fxAddL, &fxAddR};
    for (int side = 0; side < 2; ++side) {
      eng::GameObject* wheel = wheels[side]->get();
      if (!wheel) continue;
      // The auto pool hands out the same idle copy until it is shown, so each
      // effect is shown before the next one is taken.
      eng::GameObject* fx = pool->GetObjAuto(kReduceFx);
      if (!fx) break;
      fx->transform().SetParent(&wheel->transform(), false);
      const eng::GameObject* mark = marks[side]->get();
      fx->transform().SetLocalPosition(mark ? mark->transform().localPosition() : eng::Vec3(0, 0, 0));
      fx->SetActive(true);
      pool->AddDelay(fx, kReduceFxTime);
    }
  }
  // Nothing is cut here: Step shortens the stick while reduceTime lasts. A value of 2 at speed 4
  // takes 0.5 seconds, and further calls add to the time left.
  reduceTime += value / reduceSpeed;
}

void RollerStickProxy::RemoveStackHeight(float height, bool drop, bool delay) {
  float removed = 0;
  while (height > 0 && !stickCubeList.empty()) {
    // Read before the call, because the segment may no longer exist after it. The loop counts on
    // RemoveHieght to take the last segment off the list. With lengths 1, 1 and 0.1, a cut of 1
    // takes the 0.1 uncounted and then one full segment.
    const float a = stickCubeList.back()->curLength;
    stickCubeList.back()->RemoveHieght(height, delay);
    if (a >= kMinCountedCut) {
      height -= a;
      removed += a;
    }
  }
  totalLength = GetTotalLength();
  centerHeight = totalLength * std::cos(Rad(curRot / 2)) + HalfWheel();
  // With drop the apex keeps its old height and Step lowers it to the new centerHeight; otherwise
  // it is placed there at once.
  if (removed > 0 && drop) {
    ClearTrails();
    moveState = StickMoveState::Drop;
  } else {
    SetCenter();
    SetWheel();
  }
  CheckRot();
}

void RollerStickProxy::CheckWheelRay() {
  bool hit = false;
  if (wheelL) {
    // Starts above the wheel's centre, so that a surface level with the wheel or slightly higher
    // is still below the origin.
    const eng::Vec3 origin = wheelL->transform().position() + eng::Vec3(0, kProbeLift, 0);
    hit = eng::Physics::Raycast(origin, eng::Vec3(0, -1, 0), kProbeLength, layerMask, raycastHitL);
  }
  if (hit && raycastHitL.collider) {
    curRayGround = raycastHitL.collider->gameObject().tag();
  } else {
    curRayGround.clear();
    ClearTrails();
  }
  // Being on the ground is judged by the tag, so a collider with an empty tag counts as none.
  inGround = !curRayGround.empty();
  // A wheel on a rail grinds, for as long as the stick rides it.
  const bool onRail = hit && raycastHitL.collider && moveState != StickMoveState::Dead &&
                      raycastHitL.collider->gameObject().name().rfind("rail", 0) == 0;
  // The loop is switched only when the state changes, not on every step. The rail test is a prefix
  // match on the collider's name.
  if (onRail != grinding_) {
    grinding_ = onRail;
    if (SoundMgr* sound = SoundMgr::Instance()) sound->SetLoop("grind", onRail);
  }
  const float offset = curRayGround == "Obstacle2" ? kObstacle2Offset : 0.0f;
  // A changed offset goes through Drop: a raised surface lifts the apex in the next Step, while
  // leaving it lets the apex sink 0.6 units at 9.8 per second, in about 0.06 seconds.
  if (offset != groundOffsetY) {
    groundOffsetY = offset;
    moveState = StickMoveState::Drop;
  }
}

void RollerStickProxy::TriggerAction(TriggerState state, const std::string& m_name, eng::Transform* hitItem) {
  if (triggerAction) triggerAction(state, m_name, hitItem);
}

void RollerStickProxy::TintPiece(eng::GameObject* piece) const {
  if (!piece || !hasSegmentColor_) return;
  // The body of a piece is its child "mesh"; trims keep their own colours.
  if (auto* body = Util::GetChildControl<eng::MeshRenderer>(piece, "mesh")) {
    body->SetColor(segmentColor_);
    return;
  }
  for (auto* r : piece->GetComponentsInChildren<eng::MeshRenderer>(true)) r->SetColor(segmentColor_);
}

bool RollerStickProxy::devKeys = false;

void RollerStickProxy::Update() {
  // A press may fall in a frame without a physics step; it is kept for the next one.
  const int frame = eng::Time::frameCount();
  if (devKeys && cutKeyFrame_ != frame && eng::Input::GetKeyDown("g")) {
    cutKeyFrame_ = frame;
    cutKeyPending_ = true;
  }
}

void RollerStickProxy::FixedUpdate() {
  const int frame = eng::Time::frameCount();
  // A frame can hold several physics steps, and Update looks at the same key. The shared frame
  // number makes one press count as one cut.
  if (devKeys && cutKeyFrame_ != frame && eng::Input::GetKeyDown("g")) {
    cutKeyFrame_ = frame;
    cutKeyPending_ = true;
  }
  Step(eng::Time::fixedDeltaTime());
}

void RollerStickProxy::Step(float dt) {
  // The opening eases toward the steered target.
  if (curRot != targetRot) {
    curRot = eng::SmoothDamp(curRot, targetRot, velocity, smoothTime, dt);
    SetStickRot(curRot);
  }
  // The apex falls at a constant speed and snaps up at once.
  if (moveState == StickMoveState::Drop) {
    if (eng::Transform* c = T(center)) {
      // The ground offset is taken out first, so that y compares directly with centerHeight, and
      // is added back when the apex is placed.
      float y = c->localPosition().y - groundOffsetY - dt * dropSpeed;
      y = std::max(y, centerHeight);
      c->SetLocalPosition(eng::Vec3(0, y + groundOffsetY, 0));
      SetWheel();
      if (y - centerHeight <= 0.01f) moveState = StickMoveState::Move;
    } else {
      moveState = StickMoveState::Move;
    }
  }
  ShowTrails(moveState == StickMoveState::Move);

  // Development keys.
  if (devKeys && eng::Input::GetKey("h")) AddStickLength(2 * dt, true, true);
  if (devKeys && eng::Input::GetKey("r")) AddStickLength(-2 * dt, true, true);
  if (cutKeyPending_) {
    cutKeyPending_ = false;
    RemoveStackHeight(1, true, false);
  }

  // Probes after the wheels have moved, so the ray starts from this step's position; a Drop it
  // triggers is acted on in the next step.
  CheckWheelRay();
  if (fxAdd) fxAdd->m_Update();

  if (reduceTime > 0) {
    SettingsMgr::Instance().Vibrate(VibrateType::Continuous);
    reduceTime -= dt;
    // Takes off the share of this step: at speed 4 and a step of 0.02 seconds that is 0.08
    // segments.
    AddStickLength(-dt * reduceSpeed, true, true);
    if (reduceTime <= 0) reduceTime = 0;
  }
}

// Step calls this every time, so a trail is touched only when its state differs.
void RollerStickProxy::ShowTrails(bool show) {
  for (auto* t : {trailL.get(), trailR.get()})
    if (t && t->enabled() != show) t->SetEnabled(show);
}

void RollerStickProxy::ClearTrails() {
  for (auto* t : {trailL.get(), trailR.get()})
    if (t) t->Clear();
}

}  // namespace tovrin
