/*
 * Moves the camera rig in LateUpdate in one of two modes, switched by broadcast messages. In
 * follow mode the rig takes the target point directly while the child camera eases towards its
 * local offset. In orbit mode the rig circles a centre, starting from the position follow mode
 * last recorded. Awake finds the camera and registers the handlers, and Reset returns to follow
 * mode.
 */
#include "game/player/CameraCtrl.h"

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Send.h"
#include "game/app/ToolMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(CameraCtrl);

namespace {
// The run controller's game type without creating a controller: at scene
// load the camera may wake before the scene's own BattleCtrl, and making one
// here would turn the scene's into a duplicate that removes itself.
GameType RunGameType() {
  if (BattleCtrl::HasInstance()) return BattleCtrl::Instance()->curGameType;
  if (eng::World* w = eng::World::Current())
    if (BattleCtrl* b = w->FindObjectOfType<BattleCtrl>(true)) return b->curGameType;
  return GameType::None;
}
}  // namespace

void CameraCtrl::Awake() {
  CheckDuplicate();
  // CheckDuplicate has already asked for a duplicate's destruction; it must not go on to register
  // handlers.
  if (Instance() != this) return;
  Init();
}

void CameraCtrl::Init() {
  eng::Transform* cam = transform().Find(kCameraPath);
  mainCamera = eng::Ref<eng::Camera>(cam ? cam->gameObject().GetComponent<eng::Camera>() : nullptr);
  if (!mainCamera) eng::log::Error(std::string("CameraCtrl: no camera at child \"") + kCameraPath + "\"");
  defaultFieldView = mainCamera ? mainCamera->fieldOfView() : 0.0f;
  defaultPosDic.clear();
  defaultPosDic[GameType::Tovrin] = PointData(eng::Vec3(6.7f, 13.15f, -11.18f), eng::Vec3(9.744f, -7.678f, 0));
  Reset();
  // Lets Init run again without registering the handlers twice. The flag also tells OnDestroy
  // whether there is anything to undo, which there is not for a duplicate.
  if (!msgRegistered_) {
    Send::RegisterMsg(SendType::TotalReset, this, &CameraCtrl::TotalReset);
    Send::RegisterMsg(SendType::SelectGame, this, &CameraCtrl::SelectGame);
    Send::RegisterMsg(SendType::SetCameraPos, this, &CameraCtrl::SetCameraPos);
    Send::RegisterMsg(SendType::SetRotCamera, this, &CameraCtrl::SetRotCamera);
    msgRegistered_ = true;
  }
}

void CameraCtrl::OnDestroy() {
  if (!msgRegistered_) return;
  Send::UnregisterMsg(SendType::TotalReset, this, &CameraCtrl::TotalReset);
  Send::UnregisterMsg(SendType::SelectGame, this, &CameraCtrl::SelectGame);
  Send::UnregisterMsg(SendType::SetCameraPos, this, &CameraCtrl::SetCameraPos);
  Send::UnregisterMsg(SendType::SetRotCamera, this, &CameraCtrl::SetRotCamera);
  msgRegistered_ = false;
}

PointData CameraCtrl::OffsetOf(GameType type) const {
  auto it = defaultPosDic.find(type);
  return it != defaultPosDic.end() ? it->second : PointData();
}

void CameraCtrl::Reset() {
  moveType = CameraMoveType::Follow;
  rotAngle = 0;
  curType = RunGameType();
  PointData offset = OffsetOf(curType);
  if (eng::Camera* cam = mainCamera.get()) {
    cam->transform().SetLocalPosition(offset.pos);
    cam->transform().SetLocalEulerAngles(offset.euler);
    // The easing target starts where the camera was just placed, so a reset jumps there instead of
    // gliding.
    cameraTargetPos = cam->transform().localPosition();
  } else {
    cameraTargetPos = offset.pos;
  }
  targetPoint.Reset();
}

void CameraCtrl::TotalReset(Objs&) { Reset(); }
void CameraCtrl::SelectGame(Objs&) { Reset(); }

void CameraCtrl::SetCameraPos(Objs& objs) {
  if (objs.empty()) return;
  // The point may come by value or in a shared pointer, const or not. any_cast matches the exact
  // type, so each form needs its own test; a null pointer or another type leaves the target
  // unchanged.
  if (const auto* p = std::any_cast<PointData>(&objs[0])) targetPoint = *p;
  else if (const auto* sp = std::any_cast<std::shared_ptr<PointData>>(&objs[0]); sp && *sp) targetPoint = **sp;
  else if (const auto* cp = std::any_cast<std::shared_ptr<const PointData>>(&objs[0]); cp && *cp) targetPoint = **cp;
  else return;
  float height = Arg<float>(objs, 1, 0.0f);
  // Built from the fixed offset, not the current target, so heights do not add up: for Tovrin a
  // height of 2 gives y = 13.15 + 2 = 15.15 however often it is sent.
  cameraTargetPos = OffsetOf(curType).pos + eng::Vec3(0, height, 0);
}

void CameraCtrl::SetRotCamera(Objs& objs) {
  // Checked before the mode changes, so a message without a Vec3 centre has no effect.
  if (objs.empty() || !std::any_cast<eng::Vec3>(&objs[0])) return;
  moveType = CameraMoveType::Rot;
  centerPos = Arg<eng::Vec3>(objs, 0);
}

void CameraCtrl::LateUpdate() {
  const float dt = eng::Time::deltaTime();
  eng::Transform& rig = transform();
  if (moveType == CameraMoveType::Follow) {
    rig.SetPosition(targetPoint.pos);
    rig.SetEulerAngles(targetPoint.euler);
    // No longer updated once the orbit starts, so the whole orbit is measured from this one point.
    lastPos = rig.position();
    if (eng::Camera* cam = mainCamera.get()) {
      eng::Transform& ct = cam->transform();
      // Only the offset inside the rig is eased. SmoothDamp carries its speed from frame to frame
      // in velocity.
      ct.SetLocalPosition(eng::SmoothDamp(ct.localPosition(), cameraTargetPos, velocity, smoothTime, dt));
    }
    return;
  }
  // The total angle is applied to the fixed lastPos, so rounding in the position does not build up
  // from frame to frame. At 30 degrees per second it reaches 90 after 3 seconds.
  rotAngle += rotSpeed * dt;
  eng::Vec3 pos = ToolMgr::Instance().GetRotPos(lastPos, centerPos, rotAngle, true);
  rig.SetPosition(pos);
  // On the centre itself there is nothing to look at: keep the last facing.
  eng::Vec3 toCentre = centerPos - pos;
  // The test uses the squared distance: 1e-10 stands for 0.00001 units.
  if (glm::dot(toCentre, toCentre) > 1e-10f) rig.SetLocalRotation(eng::LookRotation(toCentre, rig.up()));
}

}  // namespace tovrin
