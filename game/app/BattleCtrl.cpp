/*
 * Runs a battle from choosing a game type to its end, passing the work on to the road, player,
 * wallet, grade, window and state singletons. Init must come before the reset message can reach
 * it. StartBattle clears the run's counters, GetCoin fills them, and GameOver settles them, then
 * switches the state after a delay.
 */
#include "game/app/BattleCtrl.h"

#include <climits>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/app/CoDelegator.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocalSave.h"
#include "game/app/Send.h"
#include "game/content/ObjectPool.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/kit/AppEventsMgr.h"
#include "game/ui/SoundMgr.h"
#include "game/player/GainCoinCtrl.h"
#include "game/player/PlayerCtrl.h"
#include "game/road/RoadCtrl.h"
#include "game/screens/meta/RateMgr.h"
#include "game/ui/SettingsMgr.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(BattleCtrl);

namespace {
constexpr const char* kTopWindow = "TopWindow";
}

void BattleCtrl::Load(const nlohmann::json& j, eng::LoadContext& ctx) {
  eng::fields::Read(j, "adEnable", adEnable, &ctx);
  std::string reporter;
  if (eng::fields::Read(j, "Reporter", reporter, &ctx) && !reporter.empty()) ctx.BindNode(reporter, Reporter);
}

void BattleCtrl::Init() {
  // A saved value wins over the one Load read, which otherwise stays.
  if (LocalSave::HasKey(AD_ENABLE_KEY)) adEnable = LocalSave::GetBool(AD_ENABLE_KEY, adEnable);
  InitCtrl();
  Send::RegisterMsg(SendType::ResetBattle, this, &BattleCtrl::ResetBattle);
  msgRegistered_ = true;
}

// The handler is bound to this object, so it has to go before the object does. The flag skips this
// when Init never ran.
void BattleCtrl::OnDestroy() {
  if (msgRegistered_) Send::UnregisterMsg(SendType::ResetBattle, this, &BattleCtrl::ResetBattle);
  msgRegistered_ = false;
}

// A controller with no instance is passed over, here and wherever else one is looked up.
void BattleCtrl::InitCtrl() {
  if (auto* road = RoadCtrl::Instance()) road->Init();
  if (auto* player = PlayerCtrl::Instance()) player->Init();
  if (auto* coins = GainCoinCtrl::Instance()) coins->Init();
}

// None means no game is chosen: it closes the top window and ends in the Select state. The road is
// set up before the SelectGame message and the player after it, so handlers of that message find
// the new road.
void BattleCtrl::SetGameType(GameType _type) {
  curGameType = _type;
  if (_type != GameType::None) WindowMgr::Instance().OpenWindow(kTopWindow);
  else WindowMgr::Instance().CloseWindow(kTopWindow);
  if (auto* road = RoadCtrl::Instance()) road->InitRoad();
  Send::SendMsg(SendType::SelectGame);
  if (auto* player = PlayerCtrl::Instance()) player->InitPlayer();
  GameStateMgr::Instance().SwitchState(curGameType != GameType::None ? GameState::Main : GameState::Select);
}

void BattleCtrl::StartBattle() {
  battleStart = true;
  rewardMul = 1;
  getCoin = 0;
  Send::SendMsg(SendType::StartBattle);
}

// The player moves only once a battle has started, but the settings update on every fixed step.
void BattleCtrl::FixedUpdate() {
  if (battleStart)
    if (auto* player = PlayerCtrl::Instance()) player->m_Update();
  SettingsMgr::Instance().Update();
}

// The coin is counted for the run and paid into the wallet at once; GameOver relies on both.
void BattleCtrl::GetCoin() {
  getCoin += 1;
  CurrencyMgr::Instance().AddCoin(curGameType, 1);
}

void BattleCtrl::GameOver(bool success, float mul) {
  // A NaN or infinite multiplier would slip past the floor and break the wallet.
  rewardMul = (mul < 1 || !std::isfinite(mul)) ? 1.0f : mul;
  // The pickups are already in the wallet; only the extra share is paid here.
  double bonus = std::floor((static_cast<double>(rewardMul) - 1.0) * getCoin);
  // With 10 coins and a multiplier of 2.5 the bonus is floor(1.5 * 10) = 15, making 25 with the
  // pickups. A multiplier of 1 adds 0.
  CurrencyMgr::Instance().AddCoin(curGameType, BigNumber(bonus));
  battleSuccess = success;
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound(success ? "win" : "fail");

  // Read before LevelUp, because the chest key, the event and the trace's level_before need the
  // level just played.
  const int lv = GradeMgr::Instance().GetLv(curGameType);
  const std::string prefix = "P" + std::to_string(static_cast<int>(curGameType));
  std::string eventName;
  int eventValue = lv;
  if (success) {
    // A win on level 5, 10, 15 and so on sends the chest key message.
    if (lv % 5 == 0) Send::SendMsg(SendType::AddChestKey, Objs{false});
    LevelUp();
    eventName = prefix + "_level_achieved";
    eventValue = lv < INT_MAX ? lv + 1 : lv;  // the level after the last one is the last one
  } else {
    eventName = prefix + "_level_fail";
  }
  Vesk::AppEventsMgr::Instance().Log_Event(eventName, Vesk::AppEventsMgr::Value{eventValue}, std::string("level"));

  eng::Trace::Emit("run_end", {{"success", success},
                               {"multiplier", rewardMul},
                               {"coins", getCoin},
                               {"level_before", lv},
                               {"level_after", GradeMgr::Instance().GetLv(curGameType)}});
  // The GameOver state comes only after kEndDelay; the reward, level and events above are settled
  // already.
  CoDelegator::Coroutine(DelayEnd(), "DelayEnd");
}

eng::Routine BattleCtrl::DelayEnd() {
  co_await eng::WaitSeconds{kEndDelay};
  GameStateMgr::Instance().SwitchState(GameState::GameOver);
}

void BattleCtrl::LevelUp() { GradeMgr::Instance().AddLv(curGameType, 1); }

// Handlers of TotalReset are told first, then the rating prompt gets its chance. Restart,
// BackToSelect and the ResetBattle message all come through here.
void BattleCtrl::Reset() {
  Send::SendMsg(SendType::TotalReset);
  RateMgr::Instance().ShowRate();
}

// Setting the same type again rebuilds the road and the player. The last switch makes Main the
// final state even when the type is None.
void BattleCtrl::Restart() {
  Reset();
  SetGameType(curGameType);
  GameStateMgr::Instance().SwitchState(GameState::Main);
}

void BattleCtrl::BackToSelect() {
  Reset();
  GameStateMgr::Instance().SwitchState(GameState::Select);
}

void BattleCtrl::ResetBattle(Objs&) { Reset(); }

// Without a pool or an object for the path, nothing is shown. The object is placed and parented
// before it is activated, so it does not appear at its former spot, and is then left to the pool
// with its time.
void BattleCtrl::ShowEffect(const eng::Vec3& pos, const std::string& path, float time, eng::Transform* _parent) {
  ObjectPool* pool = ObjectPool::Instance();
  if (!pool) return;
  eng::GameObject* go = pool->GetObjAuto(path);
  if (!go) return;  // the pool has logged the missing template
  go->transform().SetPosition(pos);
  if (_parent) go->transform().SetParent(_parent, true);
  go->SetActive(true);
  pool->AddDelay(go, time);
}

}  // namespace tovrin
