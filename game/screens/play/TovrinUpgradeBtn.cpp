/*
 * Sells one upgrade for coins or for a watched video. Create builds the button and then binds its
 * click, Refresh turns the state in TovrinMgr into icons and texts, and OnClick picks between
 * paying, refusing with a tip and showing an ad. OnClick does not redraw the button itself;
 * Main_Tovrin calls Refresh when an upgrade or gold message arrives.
 */
#include "game/screens/play/TovrinUpgradeBtn.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Util.h"
#include "game/economy/TovrinMgr.h"
#include "game/kit/AdManager.h"
#include "game/screens/play/ScreenSound.h"
#include "game/ui/MsgTipWindow.h"

namespace tovrin {

namespace {
void Show(eng::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}
void Tip(const char* text) {
  if (MsgTipWindow* tip = MsgTipWindow::Instance()) tip->ShowTip(text);
}
}  // namespace

std::shared_ptr<TovrinUpgradeBtn> TovrinUpgradeBtn::Create(eng::GameObject* _go, TovrinUpgrade _type) {
  std::shared_ptr<TovrinUpgradeBtn> b(new TovrinUpgradeBtn(_go, _type));
  // Bind has to wait until the shared_ptr owns the object. Inside the constructor weak_from_this
  // would be empty, and the click callback could never lock it.
  b->Bind();
  return b;
}

TovrinUpgradeBtn::TovrinUpgradeBtn(eng::GameObject* _go, TovrinUpgrade _type) : type(_type), go(_go) {
  lv = 1;
  if (!_go) {
    eng::log::Warning(std::string("Main_Tovrin: no upgrade button for ") + EnumName(_type));
  } else {
    btnClick = eng::Ref<eng::Button>(_go->GetComponent<eng::Button>());
    imgCoin = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(_go, "btnUpgrade/iconCoin"));
    imgAD = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(_go, "btnUpgrade/iconAds"));
    txtCost = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(_go, "btnUpgrade/Text"));
    txtLv = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(_go, "Text"));
  }
  BattleCtrl* battle = BattleCtrl::Instance();
  adEnable = battle ? battle->adEnable : false;
}

void TovrinUpgradeBtn::Bind() {
  // The button owns the listener, so a shared_ptr captured in the callback would form a cycle and
  // keep the button alive for good.
  std::weak_ptr<TovrinUpgradeBtn> self = weak_from_this();
  clickListener_.Set(btnClick.get(), [self] {
    if (auto b = self.lock()) b->OnClick();
  });
}

void TovrinUpgradeBtn::Refresh() {
  TovrinMgr& mgr = TovrinMgr::Instance();
  canBuy = mgr.CanUpgrade(type);
  isMax = mgr.IsMax(type);
  lv = mgr.GetLv(type);
  // Below the maximum exactly one icon shows: the coin when the level is affordable or ads are
  // off, the ad icon when it is not affordable and ads are on. At the maximum both are hidden.
  Show(imgCoin.get(), !isMax && (canBuy || !adEnable));
  Show(imgAD.get(), !canBuy && !isMax && adEnable);
  if (!canBuy && adEnable) Util::SetText(txtCost.get(), "Free");
  else Util::SetText(txtCost.get(), mgr.GetCost(type).ToRoundString());
  Util::SetText(txtLv.get(), "level " + std::to_string(lv));
  // Written last, because at the maximum the lines above have already put "Free" or a price into
  // the same text.
  if (isMax) Util::SetText(txtCost.get(), "Max");
}

void TovrinUpgradeBtn::OnClick() {
  ScreenSound::Click();
  TovrinMgr& mgr = TovrinMgr::Instance();
  if (mgr.IsMax(type)) return;
  // Asked again rather than read from the last refresh: the wallet may have
  // changed since without this button hearing of it.
  if (mgr.CanUpgrade(type)) {
    // False marks a paid upgrade. The two video paths pass true for a free one.
    mgr.Upgrade(type, false);
    return;
  }
  if (!adEnable) {
    Tip(kNoCoinTip);
    return;
  }
  Vesk::AdManager& ads = Vesk::AdManager::Instance();
  if (!ads.IsRewardADReady(true)) {
    Tip(kNoAdTip);
    return;
  }
  std::weak_ptr<TovrinUpgradeBtn> self = weak_from_this();
  // The type is copied, since the callback may run after the button is gone and could not read it
  // from there.
  const TovrinUpgrade kind = type;
  ads.ShowReward(Vesk::ADType::FreeUpgrade, [self, kind] {
    // A watched video pays even if the screen has gone meanwhile.
    if (auto b = self.lock()) b->SuccessAD();
    else TovrinMgr::Instance().Upgrade(kind, true);
  });
}

void TovrinUpgradeBtn::SuccessAD() { TovrinMgr::Instance().Upgrade(type, true); }

}  // namespace tovrin
