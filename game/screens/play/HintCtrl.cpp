/*
 * Follows the game state and the pointer to open and close the two hint windows. Update detects
 * the start and end of a run by comparing the Battle state with inRun_, and BeginRun resets the
 * per-run state. During a run WatchDrag looks for the first sideways drag and WatchRails for a
 * rail ahead. railHintAt_ holds the time the rail hint opened, or -1 while it is closed.
 */
#include "game/screens/play/HintCtrl.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/spline/Spline.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocalSave.h"
#include "game/economy/GradeMgr.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PlayerProxy.h"
#include "game/screens/play/HintWindow.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(HintCtrl);

void HintCtrl::Update() {
  const bool battle = GameStateMgr::Instance().curState == GameState::Battle;
  if (battle && !inRun_) BeginRun();
  if (!battle && inRun_) EndRun();
  if (!inRun_) return;
  WatchDrag();
  WatchRails();
}

void HintCtrl::BeginRun() {
  inRun_ = true;
  dragged_ = false;
  railHintDone_ = false;
  railHintAt_ = -1;
  // The tap that started the run is already down; only a later move of it counts.
  pointerWasDown_ = eng::Input::GetPointer();
  downAt_ = eng::Input::PointerPosition();
  railStarts_.clear();
  // Only splines whose name begins with "rail" count. Their start points are collected once, so
  // the rails have to exist when the run begins.
  for (eng::Spline* s : gameObject().world().FindObjectsOfType<eng::Spline>())
    if (s->gameObject().name().rfind("rail", 0) == 0) railStarts_.push_back(s->EvaluateDistance(0).position);
  const bool firstLevel = GradeMgr::Instance().GetLv(GameType::Tovrin) == 1;
  dragHint_ = firstLevel || !LocalSave::GetBool(DRAGGED_KEY, false);
  if (dragHint_) WindowMgr::Instance().OpenWindow<DragHintWindow>();
}

void HintCtrl::EndRun() {
  inRun_ = false;
  // After a drag WatchDrag has already closed this window.
  if (dragHint_ && !dragged_) WindowMgr::Instance().CloseWindow<DragHintWindow>();
  if (railHintAt_ >= 0) WindowMgr::Instance().CloseWindow<RailHintWindow>();
  dragHint_ = false;
  railHintAt_ = -1;
}

void HintCtrl::WatchDrag() {
  if (dragged_) return;
  const bool down = eng::Input::GetPointer();
  const eng::Vec2 at = eng::Input::PointerPosition();
  // Each new press moves the reference point, so separate taps do not add up to a drag.
  if (down && !pointerWasDown_) downAt_ = at;
  pointerWasDown_ = down;
  if (!down) return;
  // At least 1, because a width of 0 would make any held pointer pass as a drag. At 1080 pixels
  // the limit is 21.6, measured sideways only.
  const float width = static_cast<float>(std::max(1, eng::Input::ScreenWidth()));
  if (std::abs(at.x - downAt_.x) < kDragPixels * width) return;
  dragged_ = true;
  if (!LocalSave::GetBool(DRAGGED_KEY, false)) LocalSave::SetBool(DRAGGED_KEY, true);
  if (dragHint_) WindowMgr::Instance().CloseWindow<DragHintWindow>();
}

void HintCtrl::WatchRails() {
  if (railHintAt_ >= 0) {
    // Unscaled time keeps the hint's duration the same when the game is slowed or paused.
    if (eng::Time::unscaledTime() - railHintAt_ >= kRailHintTime) {
      WindowMgr::Instance().CloseWindow<RailHintWindow>();
      railHintAt_ = -1;
    }
    return;
  }
  if (railHintDone_ || railStarts_.empty()) return;
  PlayerCtrl* ctrl = PlayerCtrl::Instance();
  PlayerProxy* player = ctrl ? ctrl->CurPlayer() : nullptr;
  if (!player || player->playerState != PlayerState::Move) return;
  const eng::Vec3 pos = player->transform().position();
  const eng::Vec3 fwd = player->transform().forward();
  // The first rail start ahead within reach starts the hint.
  bool near = false;
  for (const eng::Vec3& start : railStarts_) {
    const eng::Vec3 d = start - pos;
    // Distance along the rider's heading, negative behind. Facing +z, a start at offset (3, 0, 20)
    // is 20 ahead and 20.2 away, so it counts; one at (20, 0, 31) is 31 ahead but 36.9 away,
    // beyond the limit of 36.
    const float ahead = d.x * fwd.x + d.z * fwd.z;
    if (ahead > 0 && ahead < kRailAhead && std::abs(d.y) < 8 && glm::length(eng::Vec2(d.x, d.z)) < kRailAhead + 4) {
      near = true;
      break;
    }
  }
  if (!near) return;
  railHintDone_ = true;
  railHintAt_ = eng::Time::unscaledTime();
  WindowMgr::Instance().OpenWindow<RailHintWindow>();
}

}  // namespace tovrin
