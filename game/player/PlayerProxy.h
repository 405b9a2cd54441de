#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/app/BroadcastCallBack.h"
#include "game/app/SendType.h"
#include "game/player/PlayerState.h"

namespace eng {
class Spline;
}

namespace tovrin {

class RoadProxy;

// Base of the players: follows the road's chain of curves at a fixed speed,
// reports the share of the road covered and feeds the camera a point 15
// units behind. Children by path: "Ctrl" (the moving part, raised on the
// finish stairs), "Ctrl/model/human" (the character models) and
// "Ctrl/model/item" (the stick).
class PlayerProxy : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> ctrlParent;
  eng::Ref<eng::GameObject> human;
  eng::Ref<eng::GameObject> itemParent;
  eng::Ref<RoadProxy> roadProxy;
  PlayerState playerState = PlayerState::Idle;
  float startDis = 15;    // distance into the first curve at which a run starts
  float maxDis = 1;       // length of the current curve
  float curDis = 0;       // distance travelled on the current curve or straight stretch
  float curTotalDis = 0;  // summed length of the curves already finished
  float totalDis = 0;     // summed length of all curves
  float speed = 20;       // units per second
  int32_t curRoadID = 0;
  eng::Ref<eng::Spline> curSpline;

  virtual void Init();
  virtual void Spawn();
  virtual void Reset();
  virtual void SetRoad(RoadProxy* road);
  virtual void ChangeSpline();
  // dir: horizontal drag as a share of the screen width.
  virtual void Ctrl(float dir) {}
  virtual void SwitchState(PlayerState state);
  // One physics step (the run controller calls it through PlayerCtrl).
  virtual void m_Update() {}
  virtual void ChangeSkin() {}
  virtual void Move();
  virtual void Complete();
  virtual void SetCameraPos();
  void SetPlayerPos();

  // Number of curves of the road followed (0 without a road).
  int CurveCount() const;

 protected:
  eng::Transform* CtrlTransform() const { return ctrlParent ? &ctrlParent->transform() : nullptr; }

 private:
  // The payloads of the messages sent every step, kept to save their allocations.
  template <class... T>
  void SendKept(SendType type, Objs PlayerProxy::*kept, const T&... values);
  Objs cameraMsg_, progressMsg_;
};

}  // namespace tovrin
