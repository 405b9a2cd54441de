/*
 * Keeps the coin counter current and serves the settings and close buttons of the top bar. The
 * counter is written before each open and again on GoldChange while the window listens. Other
 * screens call RefreshBtn to choose the visible buttons and to name the window that OnCloseClick
 * will close.
 */
#include "game/screens/play/TopWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/economy/CurrencyMgr.h"
#include "game/screens/play/ScreenSound.h"
#include "game/screens/play/SettingWindow.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(TopWindow);

void TopWindow::InitCtrl() {
  eng::GameObject* self = &gameObject();
  btnSet = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/btnSet"));
  btnClose = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/btnClose"));
  imgCoin = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(self, "Root/coin/Image"));
  txtCoin = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(self, "Root/coin/Text"));
  if (!btnSet || !btnClose || !imgCoin || !txtCoin)
    eng::log::Warning("TopWindow: the template lacks Root/btnSet, Root/btnClose, Root/coin/Image or Root/coin/Text");
}

// GoldChange is heard just between InitMsg and ClearMsg, so a change made while the bar was closed
// has to be picked up here.
void TopWindow::OnPreOpen() { RefreshCoin(); }

void TopWindow::InitMsg() {
  setListener_.Set(btnSet.get(), [this] { OnSetClick(); });
  closeListener_.Set(btnClose.get(), [this] { OnCloseClick(); });
  Send::RegisterMsg(SendType::GoldChange, this, &TopWindow::GoldChange);
}

void TopWindow::ClearMsg() {
  setListener_.Remove();
  closeListener_.Remove();
  Send::UnregisterMsg(SendType::GoldChange, this, &TopWindow::GoldChange);
}

void TopWindow::OnDestroy() {
  Send::UnregisterMsg(SendType::GoldChange, this, &TopWindow::GoldChange);
  // The base call runs ClearMsg if the bar is still open, which also takes the two button
  // listeners off.
  BaseWindow::OnDestroy();
}

void TopWindow::GoldChange(Objs&) { RefreshCoin(); }

void TopWindow::RefreshCoin() {
  if (!txtCoin) return;
  BattleCtrl* battle = BattleCtrl::Instance();
  // Without a battle controller the counter shows whatever CurrencyMgr returns for GameType::None.
  const GameType type = battle ? battle->curGameType : GameType::None;
  txtCoin->SetText(CurrencyMgr::Instance().GetCoin(type).ToRoundString());
}

void TopWindow::OnSetClick() {
  ScreenSound::Click();
  WindowMgr::Instance().OpenWindow<SettingWindow>();
}

void TopWindow::OnCloseClick() {
  ScreenSound::Click();
  // With no window set, the click makes its sound and nothing else happens.
  if (BaseWindow* w = closeWindow.get()) w->CloseWindow();
}

void TopWindow::RefreshBtn(bool showSet, bool showClose, BaseWindow* _window) {
  // Replaced on each call, even by null, so a target from an earlier screen does not linger.
  // MainPanel passes false, true and the skin window, which leaves just the close button showing.
  closeWindow = eng::Ref<BaseWindow>(_window);
  if (btnSet) btnSet->gameObject().SetActive(showSet);
  if (btnClose) btnClose->gameObject().SetActive(showClose);
}

}  // namespace tovrin
