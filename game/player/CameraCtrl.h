#pragma once
#include <map>

#include "engine/core/Camera.h"
#include "engine/core/Math.h"
#include "game/app/BroadcastCallBack.h"
#include "game/app/GameType.h"
#include "game/app/Singleton.h"
#include "game/player/CameraMoveType.h"
#include "game/road/PointData.h"

namespace tovrin {

// The game camera as a two-level rig: this object sits on the point the
// player hands over (15 units behind it), and the child "Main Camera" keeps a
// fixed offset inside the rig, easing only its height towards the player's
// raised control node. After a win the rig orbits the player's last position.
//
// Messages: TotalReset and SelectGame reset it; SetCameraPos ([0] PointData,
// [1] float height) sets the follow point; SetRotCamera ([0] Vec3 centre)
// starts the orbit.
class CameraCtrl : public SingletonMonoBehavior<CameraCtrl> {
  ENG_COMPONENT(CameraCtrl)
 public:
  static constexpr const char* kCameraPath = "Main Camera";

  eng::Ref<eng::Camera> mainCamera;
  std::map<GameType, PointData> defaultPosDic;
  float defaultFieldView = 0;
  GameType curType = GameType::None;
  float offsetX = 0.75f;
  float offsetZ = 1;
  PointData targetPoint;
  eng::Vec3 velocity{0, 0, 0};
  float smoothTime = 0.1f;
  eng::Vec3 cameraTargetPos{0, 0, 0};
  CameraMoveType moveType = CameraMoveType::Follow;
  float rotAngle = 0;
  float rotSpeed = 30;  // degrees per second
  eng::Vec3 lastPos{0, 0, 0};
  eng::Vec3 centerPos{0, 0, 0};

  void Init();
  // Back to following a zero point, the camera at the offset of the current game type.
  void Reset();

  void TotalReset(Objs& objs);
  void SelectGame(Objs& objs);
  void SetCameraPos(Objs& objs);
  void SetRotCamera(Objs& objs);

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // The offset point of a game type; a zero point for one without an entry.
  PointData OffsetOf(GameType type) const;
  bool msgRegistered_ = false;
};

}  // namespace tovrin
