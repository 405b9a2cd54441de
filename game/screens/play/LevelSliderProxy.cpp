/*
 * Shows the player's progress on a level bar. InitCtrl finds the parts and measures the bar,
 * OnPreOpen writes the level number, and between InitMsg and ClearMsg a LevelProgress message sets
 * the bar's fill and moves the marker. InitCtrl has to come first, because the marker's travel is
 * scaled by the width it stores.
 */
#include "game/screens/play/LevelSliderProxy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/economy/GradeMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(LevelSliderProxy);

void LevelSliderProxy::InitCtrl() {
  eng::GameObject* self = &gameObject();
  imgSlider = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(self, "levelSlider"));
  imgPoint = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(self, "levelSliderPoint"));
  txtLv = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(self, "levelIcon/Text"));
  if (!imgSlider || !imgPoint || !txtLv)
    eng::log::Warning("LevelSliderProxy: the bar lacks levelSlider, levelSliderPoint or levelIcon/Text");
  // A bar 400 wide stores 400, so a progress of 0.25 later puts the marker at x 100. Without a bar
  // the width is 0 and the marker is kept at x 0.
  maxPosX = imgSlider ? eng::RectTransform::Ensure(imgSlider->gameObject()).rect().width : 0.0f;
}

void LevelSliderProxy::OnPreOpen() {
  if (!txtLv) return;
  BattleCtrl* battle = BattleCtrl::Instance();
  txtLv->SetText(std::to_string(GradeMgr::Instance().GetLv(battle ? battle->curGameType : GameType::None)));
}

void LevelSliderProxy::InitMsg() { Send::RegisterMsg(SendType::LevelProgress, this, &LevelSliderProxy::LevelProgress); }
void LevelSliderProxy::ClearMsg() {
  Send::UnregisterMsg(SendType::LevelProgress, this, &LevelSliderProxy::LevelProgress);
}
void LevelSliderProxy::OnDestroy() { ClearMsg(); }

void LevelSliderProxy::LevelProgress(Objs& objs) {
  float p = Arg<float>(objs, 0, 0.0f);
  // std::any_cast needs the exact type, so a share sent as a double is picked up here. For other
  // types it yields null and p keeps the value read above.
  if (!objs.empty())
    if (const double* d = std::any_cast<double>(&objs[0])) p = static_cast<float>(*d);
  // NaN would leave the bar and the marker nowhere.
  p = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
  if (imgSlider) imgSlider->SetFillAmount(p);
  if (imgPoint) {
    eng::RectTransform& rt = eng::RectTransform::Ensure(imgPoint->gameObject());
    rt.SetAnchoredPosition(eng::Vec2(p * maxPosX, rt.anchoredPosition().y));
  }
}

}  // namespace tovrin
