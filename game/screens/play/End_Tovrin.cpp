/*
 * Presents the result held by BattleCtrl and turns the panel's buttons into the next step: replay,
 * next level, chest or skip. InitCtrl looks up the parts once and applies the ad setting.
 * RefreshUI then reads the result before each opening, while InitMsg and ClearMsg attach and
 * detach the click handlers. Missing parts are logged and then tolerated through null checks.
 */
#include "game/screens/play/End_Tovrin.h"

#include <charconv>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Util.h"
#include "game/economy/BigNumber.h"
#include "game/economy/LevelRewardMgr.h"
#include "game/kit/AdManager.h"
#include "game/screens/play/ScreenSound.h"
#include "game/screens/play/TopWindow.h"
#include "game/ui/MsgTipWindow.h"
#include "game/ui/UIAnim.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(End_Tovrin);

namespace {
void Show(eng::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void Show(eng::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}
}  // namespace

// Fixed notation without a precision gives the shortest digits that read back as the same float.
// The buffer is ample, as the largest float has 39 digits before the point. Infinity and NaN come
// out as "0".
std::string End_Tovrin::PlainNumber(float v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : "0";
}

void End_Tovrin::InitCtrl() {
  eng::GameObject* self = &gameObject();
  txtTitle = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(self, "txtTitle"));
  winPanel = eng::Ref<eng::GameObject>(Util::GetChild(self, "Root/win"));
  losePanel = eng::Ref<eng::GameObject>(Util::GetChild(self, "Root/lose"));
  btnRestart = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/lose/btnRestart"));
  btnNext = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/win/btnNext"));
  btnSkip = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/lose/btnSkip"));
  btnChest = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/win/btnChest"));
  txtRewardMul = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(self, "Root/win/txtRewardMul"));
  txtGetCoin = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(self, "Root/win/coin/Text"));
  uiAnim = eng::Ref<UIAnim>(Util::GetChildControl<UIAnim>(self, "Root"));
  if (!txtTitle || !winPanel || !losePanel || !btnRestart || !btnNext || !btnSkip || !btnChest || !txtRewardMul ||
      !txtGetCoin)
    eng::log::Warning("End_Tovrin: the panel template lacks some of its parts");

  // The ad setting is read here and not in RefreshUI, so it must be known before the panel is
  // built.
  BattleCtrl* battle = BattleCtrl::Instance();
  const bool adEnable = battle && battle->adEnable;
  Show(btnSkip.get(), adEnable);
  // The animation entry is found by its target object, so the order of dataList does not matter.
  if (uiAnim && btnRestart)
    for (auto& d : uiAnim->dataList)
      if (d.target.get() == &btnRestart->gameObject()) d.time = adEnable ? kRestartDelayWithAds : kRestartDelay;
}

// Set drops the handler held before, so running this twice does not make one click count double.
void End_Tovrin::InitMsg() {
  restartListener_.Set(btnRestart.get(), [this] { OnRestartClick(); });
  nextListener_.Set(btnNext.get(), [this] { OnNextClick(); });
  skipListener_.Set(btnSkip.get(), [this] { OnSkipClick(); });
  chestListener_.Set(btnChest.get(), [this] { OnChestClick(); });
}

void End_Tovrin::ClearMsg() {
  restartListener_.Remove();
  nextListener_.Remove();
  skipListener_.Remove();
  chestListener_.Remove();
}

void End_Tovrin::RefreshUI() {
  BattleCtrl* battle = BattleCtrl::Instance();
  if (!battle) return;
  const bool success = battle->battleSuccess;
  // On a win the key decides the way on: enough keys offer the chest, otherwise Next, never both.
  const bool hasKey = LevelRewardMgr::Instance().IsKeyEnough();
  Util::SetText(txtTitle.get(), success ? "Mission Complete" : "Mission Fail");
  Show(winPanel.get(), success);
  Show(losePanel.get(), !success);
  if (success) {
    Show(btnNext.get(), !hasKey);
    Show(btnChest.get(), hasKey);
  }
  if (txtRewardMul) txtRewardMul->SetText(PlainNumber(battle->rewardMul) + "x");
  if (txtGetCoin) {
    // The row around the text is hidden as a whole when the run earned no coins.
    if (eng::Transform* row = txtGetCoin->transform().parent()) row->gameObject().SetActive(battle->getCoin > 0);
    // The run's coins times its multiplier, written plainly; from 1000 up in
    // the coin counter's short form, so the two screens agree (2.6K, not 2560).
    const double total = static_cast<double>(battle->rewardMul) * battle->getCoin;
    // The cast back to float drops the noise of the double product: 1.1 as a float times 30 gives
    // about 33.0000007, which becomes 33 and prints as "33".
    txtGetCoin->SetText(total < 1000 ? PlainNumber(static_cast<float>(total)) : BigNumber(total).ToRoundString());
  }
}

void End_Tovrin::OnRestartClick() {
  ScreenSound::Click();
  if (BattleCtrl* battle = BattleCtrl::Instance()) battle->Restart();
}

void End_Tovrin::OnNextClick() {
  ScreenSound::Click();
  // The level was raised when the win was reported: this builds the next one.
  if (BattleCtrl* battle = BattleCtrl::Instance()) battle->Restart();
}

void End_Tovrin::OnChestClick() {
  ScreenSound::Click();
  if (TopWindow* top = TopWindow::Instance()) top->RefreshBtn(false, false, nullptr);
  WindowMgr::Instance().OpenWindow(kChestWindow);
}

void End_Tovrin::OnSkipClick() {
  ScreenSound::Click();
  Vesk::AdManager& ads = Vesk::AdManager::Instance();
  // With no video ready the player gets a tip and stays on this screen; the level is not skipped.
  if (!ads.IsRewardADReady(false)) {
    if (MsgTipWindow* tip = MsgTipWindow::Instance()) tip->ShowTip(kNoAdTip);
    return;
  }
  // The callback captures nothing, so it does not depend on this panel still existing when the
  // video ends.
  ads.ShowReward(Vesk::ADType::SkipLevel, [] { SuccessAD(); });
}

void End_Tovrin::SuccessAD() {
  BattleCtrl* battle = BattleCtrl::Instance();
  if (!battle) return;
  // The level has to go up before Restart, which builds the run for the current level.
  battle->LevelUp();
  battle->Restart();
}

}  // namespace tovrin
