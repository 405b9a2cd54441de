/*
 * Turns the pointer into control messages each frame and passes the window's open and message
 * hooks on to the progress bar's LevelSliderProxy. InitCtrl has to come first, since it finds or
 * adds that proxy. Without the bar the hooks do nothing, while input is still sent.
 */
#include "game/screens/play/BattlePanel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/EventTrigger.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/screens/play/LevelSliderProxy.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(BattlePanel);

void BattlePanel::InitCtrl() {
  eng::GameObject* self = &gameObject();
  etCtrl = eng::Ref<eng::EventTrigger>(Util::GetChildControl<eng::EventTrigger>(self, "etCtrl"));
  if (eng::GameObject* bar = Util::GetChild(self, "Root/levelSliderBg")) {
    levelSliderProxy = eng::Ref<LevelSliderProxy>(Util::AddMissingComponent<LevelSliderProxy>(bar));
    levelSliderProxy->InitCtrl();
  } else {
    eng::log::Warning("BattlePanel: no progress bar at Root/levelSliderBg");
  }
}

void BattlePanel::OnPreOpen() {
  if (auto* s = levelSliderProxy.get()) s->OnPreOpen();
}
void BattlePanel::OnOpen() {
  if (auto* s = levelSliderProxy.get()) s->OnOpen();
}
void BattlePanel::InitMsg() {
  if (auto* s = levelSliderProxy.get()) s->InitMsg();
}
void BattlePanel::ClearMsg() {
  if (auto* s = levelSliderProxy.get()) s->ClearMsg();
}

void BattlePanel::Update() {
  // Read once, so that the messages of one frame carry the same point.
  const eng::Vec2 p = eng::Input::PointerPosition();
  // Independent checks: the frame of a press sends CtrlDown and then a
  // CtrlDrag at the same point, a steering step of zero.
  if (eng::Input::GetPointerDown()) Send::SendMsg(SendType::CtrlDown, Objs{p});
  // Sent on every frame the pointer is held, even if it has not moved.
  if (eng::Input::GetPointer()) Send::SendMsg(SendType::CtrlDrag, Objs{p});
  if (eng::Input::GetPointerUp()) Send::SendMsg(SendType::CtrlUp, Objs{p});
}

}  // namespace tovrin
