/*
 * Runs a payout coin from its appearance to the currency balance. Init prepares the icon, then
 * Spawn stores the path and starts a wait. After it the coin moves to its ring point, and the end
 * of that move sets canCollect and calls Collect, which starts the flight to the target. Arrival
 * clears the coin and credits the gain. A single tweener serves both moves, so it is killed before
 * being replaced.
 */
#include "game/player/TouchCoinProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "game/app/BattleCtrl.h"
#include "game/app/CoDelegator.h"
#include "game/app/ToolMgr.h"
#include "game/app/Util.h"
#include "game/content/ObjectPool.h"
#include "game/economy/CurrencyMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(TouchCoinProxy);

void TouchCoinProxy::Load(const nlohmann::json& f, eng::LoadContext& ctx) { eng::fields::Read(f, "speed", speed, &ctx); }

void TouchCoinProxy::Init(const std::string& _iconStr) {
  imgCoin = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(&gameObject(), "et/icon"));
  et = eng::Ref<eng::EventTrigger>(Util::GetChildControl<eng::EventTrigger>(&gameObject(), "et"));
  ToolMgr::SetSprite(imgCoin.get(), _iconStr, kAtlas, false);
  canCollect = false;
  gameObject().SetActive(true);
}

void TouchCoinProxy::Spawn(const BigNumber& _gain, eng::Vec3 _spawnPos, eng::Vec3 _targetPos, float _radius,
                           float _spawnTime, float angle, float size) {
  gain = BigNumber(_gain);
  transform().SetPosition(_spawnPos);
  spawnTime = _spawnTime;
  spawnPos = _spawnPos;
  targetPos = _targetPos;
  transform().SetLocalScale(eng::Vec3(size));
  // The ring point starts _radius above the spawn point and is turned around it by the angle.
  flyPos = ToolMgr::Instance().GetRotPos(spawnPos + eng::Vec3(0, _radius, 0), spawnPos, angle, false);
  CoDelegator::Coroutine(Delay(eng::Ref<TouchCoinProxy>(this), spawnTime), "TouchCoinDelay");
}

// The routine is static and holds a reference, so it can test after the wait whether the coin
// still exists.
eng::Routine TouchCoinProxy::Delay(eng::Ref<TouchCoinProxy> self, float wait) {
  co_await eng::WaitSeconds{wait};
  if (!self) co_return;
  eng::Ref<TouchCoinProxy> coin = self;
  self->tweener = eng::Tween::Move(self->transform(), self->flyPos, kFlyOutTime).OnComplete([coin] {
    if (!coin) return;
    coin->canCollect = true;
    coin->Collect();
  });
}

void TouchCoinProxy::Collect() {
  if (!canCollect) return;
  // Clearing the flag makes a second call during the flight do nothing.
  canCollect = false;
  tweener.Kill();
  const float distance = glm::length(targetPos - transform().position());
  // A distance of 10 at speed 5 takes 2 seconds; a speed of zero or less gives a duration of 0
  // instead of a division by zero.
  const float duration = speed > 0 ? distance / speed : 0.0f;
  eng::Ref<TouchCoinProxy> coin(this);
  tweener = eng::Tween::Move(transform(), targetPos, duration).OnComplete([coin] {
    if (coin) coin->Arrive();
  });
}

void TouchCoinProxy::Arrive() {
  // Copy first: Clear hands the coin back, and the next payout may reuse it.
  BigNumber paid(gain);
  Clear();
  BattleCtrl* ctrl = BattleCtrl::Instance();
  CurrencyMgr::Instance().AddCoin(ctrl ? ctrl->curGameType : GameType::Tovrin, paid);
}

void TouchCoinProxy::Clear() {
  tweener.Kill();
  if (ObjectPool* pool = ObjectPool::Instance()) pool->Reclaim(&gameObject(), false);
  else gameObject().SetActive(false);
}

}  // namespace tovrin
