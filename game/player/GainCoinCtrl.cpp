/*
 * Turns a CollectCoin message into a burst of pooled coins. CollectCoin unpacks the message,
 * CoinTarget finds where the coins should fly, and Launch sets them off with the whole amount on
 * the first. Init has to run before any message is sent, since it registers the handler that
 * OnDestroy removes.
 */
#include "game/player/GainCoinCtrl.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/content/ObjectPool.h"
#include "game/economy/BigNumber.h"
#include "game/economy/CurrencyMgr.h"
#include "game/player/TouchCoinProxy.h"
#include "game/screens/play/TopWindow.h"
#include "game/ui/UIRootTwoD.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(GainCoinCtrl);

void GainCoinCtrl::Init() {
  color = "FFFFFF";
  Send::RegisterMsg(SendType::CollectCoin, this, &GainCoinCtrl::CollectCoin);
  registered_ = true;
}

void GainCoinCtrl::OnDestroy() {
  if (registered_) Send::UnregisterMsg(SendType::CollectCoin, this, &GainCoinCtrl::CollectCoin);
  registered_ = false;
}

eng::Vec3 GainCoinCtrl::CoinTarget(const eng::Vec3& fallback) {
  TopWindow* top = TopWindow::Instance();
  eng::Image* icon = top ? top->imgCoin.get() : nullptr;
  if (!icon) {
    eng::log::Warning("GainCoinCtrl: the top bar has no coin icon; the coins land where they start");
    return fallback;
  }
  return icon->transform().position();
}

void GainCoinCtrl::CollectCoin(Objs& objs) {
  const int key = Arg<int>(objs, 0, 0);
  const eng::Vec3 spawnPos = Arg<eng::Vec3>(objs, 1, eng::Vec3(0));
  const BigNumber amount = Arg<BigNumber>(objs, 2, BigNumber(0.0));
  Launch(key, spawnPos, amount);
}

void GainCoinCtrl::Launch(int key, const eng::Vec3& spawnPos, const BigNumber& amount) {
  const eng::Vec3 target = CoinTarget(spawnPos);
  UIRootTwoD* root = UIRootTwoD::Instance();
  eng::Canvas* modal = root ? root->modalCanvas.get() : nullptr;
  // With no modal canvas the parent is null, and the coins are launched all the same.
  eng::Transform* parent = modal ? &modal->transform() : nullptr;
  ObjectPool* pool = ObjectPool::Instance();

  // Each coin copies the amount; after the first it is zero, so only the
  // first coin pays. A fresh amount per message keeps two chests apart.
  BigNumber share(amount);
  for (int i = 0; i < kCoinCount; ++i) {
    eng::GameObject* go = pool ? pool->GetObj(kCoinPath) : nullptr;
    if (!go) {
      // No coin to carry the gold: pay it at once rather than lose it.
      if (i == 0) {
        BattleCtrl* ctrl = BattleCtrl::Instance();
        CurrencyMgr::Instance().AddCoin(ctrl ? ctrl->curGameType : GameType::Tovrin, share);
      }
      // If the pool fails after the first coin, only part of the effect is lost: share is zero by
      // then, so nothing is left to pay.
      return;
    }
    TouchCoinProxy* coin = Util::AddMissingComponent<TouchCoinProxy>(go);
    go->transform().SetParent(parent, false);
    coin->Init(kCoinSprite);
    // Coin i gets the angle i * 51.42857 degrees: 0, 51.4, 102.9 and so on to about 308.6 for the
    // seventh, which spaces the ring evenly.
    coin->Spawn(share, spawnPos, target, kRingRadius, 0, static_cast<float>(i) * kRingStep, 1);
    // Has to come after Spawn: cleared any earlier, even the first coin would carry nothing.
    share.SetNumber(0.0);
    // Appends under the message's key, so a repeated key adds to the coins already listed there.
    touchCoinDic[key].emplace_back(coin);
  }
}

}  // namespace tovrin
