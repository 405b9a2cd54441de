#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "game/player/RollerStickWheelFxProxy.h"
#include "game/player/StickCubeProxy.h"
#include "game/player/StickMoveState.h"
#include "game/player/TriggerState.h"

namespace eng {
class Rigidbody;
class TrailRenderer;
}  // namespace eng

namespace tovrin {

class TriggerProxy;

// The roller stick: an upside-down V of two legs hanging from the apex
// "Center", each leg a stack of segments (StickCubeProxy), with a wheel at
// each foot. The opening angle curRot is what the player steers; the length
// grows on "Add" zones and shrinks on obstacles. A ray under the left wheel
// tells whether the stick stands on anything.
//
// Geometry, with L the total length: h = L cos(curRot/2), w = L sin(curRot/2);
// the apex stands at h + 0.7 + groundOffsetY, the wheels at x = -(w + 0.6) and
// w + 0.6, 0.7 above the surface. Lengths handed to the length operations are
// in segments (1 = one full segment of 1.8 units).
//
// Children by path: "Center" (rigid body), "Center/stickL", "Center/stickR",
// "Wheel" (rigid body, wheel triggers, tag "Wheel"), "Wheel/wheelL",
// "Wheel/wheelR", "Wheel/wheel?/trail" (trail renderers) and
// "Wheel/wheel?/fxAddRack" (growth effects).
// Template fields: "stickCubeName" (segment template under "Tovrin/"),
// "segmentColor" (tint of the segment pieces' child "mesh", or of all their
// meshes without one). The pieces are pooled for every stick alike, so a
// stick without a colour shows whatever colour its pieces last had.
class RollerStickProxy : public eng::Behaviour {
  ENG_COMPONENT(RollerStickProxy)
 public:
  using Action = std::function<void(TriggerState, const std::string&, eng::Transform*)>;

  RollerStickProxy();
  ~RollerStickProxy() override;

  eng::Ref<eng::GameObject> center;
  eng::Ref<eng::GameObject> stickL, stickR;
  eng::Ref<eng::GameObject> wheelL, wheelR;
  std::vector<std::unique_ptr<StickCubeProxy>> stickCubeList;  // apex to foot
  float curRot = 0;
  float maxRot = 90;
  float baseMaxRot = 90;
  float targetRot = 0;
  float smoothTime = 0.1f;
  float velocity = 0;
  std::string stickCubeName = "StickCube";
  float stickCubeModelScaleY = 1.8f;
  float wheelScaleY = 1.4f;
  float wheelOffsetX = 0.6f;
  float totalLength = 0;
  float centerHeight = 0;
  float stickWidth = 0;
  float maxWidth = 2.5f;
  float dropSpeed = 9.8f;
  StickMoveState moveState = StickMoveState::Move;
  uint32_t layerMask = 0;
  Action triggerAction;
  eng::Ref<TriggerProxy> wheelTriggrer;
  eng::Ref<eng::TrailRenderer> trailL, trailR;
  eng::Ref<eng::GameObject> fxAddL, fxAddR;
  std::unique_ptr<RollerStickWheelFxProxy> fxAdd;
  float groundOffsetY = 0;
  eng::Ref<eng::Rigidbody> centerRig, wheelRig;
  float reduceTime = 0;
  float reduceSpeed = 4;
  eng::Vec2 firstPos{0, 0};
  eng::RaycastHit raycastHitL, raycastHitR;
  std::string curRayGround;
  bool inGround = true;

  // The development keys (H grows, R shrinks, G cuts) are off, as in a
  // release; a front end turns them on when asked to.
  static bool devKeys;

  void Init();
  void Spawn();
  void Reset();
  void Dead();
  void AddStickCube(float length);
  void SetStickRot(float rot);
  void SetCenter();
  void SetWheel();
  float GetTotalLength() const;
  void CheckRot();
  void AddStickLength(float value, bool canAdd, bool showFx);
  void ReduceLength(float value);
  void RemoveStackHeight(float height, bool drop, bool delay);
  void CtrlRot(float dir);
  void CheckWheelRay();
  void RemoveLastStickCube();
  void TriggerAction(TriggerState state, const std::string& m_name, eng::Transform* hitItem);

  int SegmentCount() const { return static_cast<int>(stickCubeList.size()); }
  // Pool path of a segment piece: "Tovrin/" + stickCubeName.
  std::string PiecePath() const { return "Tovrin/" + stickCubeName; }
  // Gives a segment piece this stick's segment colour, when it has one.
  void TintPiece(eng::GameObject* piece) const;

  // One physics step of the stick, dt seconds long (FixedUpdate runs it).
  void Step(float dt);

  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void ShowTrails(bool show);
  void ClearTrails();
  float HalfWheel() const { return wheelScaleY * 0.5f; }
  eng::Transform* T(const eng::Ref<eng::GameObject>& r) const { return r ? &r->transform() : nullptr; }

  eng::Ref<eng::GameObject> wheelNode_;  // "Wheel"
  bool hasSegmentColor_ = false;
  eng::Color segmentColor_;
  bool cutKeyPending_ = false;
  bool grinding_ = false;  // the grind loop is playing
  void StopGrind();
  int cutKeyFrame_ = -1;
};

}  // namespace tovrin
