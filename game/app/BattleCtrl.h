#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/app/BroadcastCallBack.h"
#include "game/app/GameType.h"
#include "game/app/Singleton.h"

namespace tovrin {

// The controller of one run: brings up the road, the player and the coin
// collector, starts a run on entering Battle, drives the player every physics
// step, pays out and advances the level when the run ends, and opens the end
// screen two seconds of game time later.
//
// Template fields: "adEnable" (bool, default true) and "Reporter" (a node path).
// The preference "adEnable" (an int, 1 = on; `--pref adEnable=int:0`) overrides
// the scene value when Init runs, so a tester can switch the ad buttons off
// without editing content. Note that --pref writes the store, so the override
// stays in that data folder until it is set again.
class BattleCtrl : public SingletonMonoBehavior<BattleCtrl> {
  ENG_COMPONENT(BattleCtrl)
 public:
  static constexpr const char* AD_ENABLE_KEY = "adEnable";
  // Seconds of game time between the end of a run and the end screen.
  static constexpr float kEndDelay = 2.0f;

  GameType curGameType = GameType::None;
  bool battleStart = false;  // set by the first StartBattle and never cleared
  bool battleSuccess = false;
  float rewardMul = 1;
  int getCoin = 0;  // coins picked up in the current run
  eng::Ref<eng::GameObject> Reporter;
  bool adEnable = true;

  // Once, from the launcher: the scene controllers, then the ResetBattle handler.
  void Init();
  void SetGameType(GameType _type);
  // Entering Battle: a fresh run count and multiplier, then StartBattle on the bus.
  void StartBattle();
  // The end of a run, reported once by the player.
  void GameOver(bool success, float mul);
  void LevelUp();
  // TotalReset, then back to the main screen with the (possibly new) level built.
  void Restart();
  void BackToSelect();
  // One coin picked up on the road: counted for the run and credited at once.
  void GetCoin();
  // A pooled effect at world position pos, hidden again after `time` seconds;
  // under _parent (keeping its world position) when one is given.
  void ShowEffect(const eng::Vec3& pos, const std::string& path, float time, eng::Transform* _parent = nullptr);
  void ResetBattle(Objs& _objs);

  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void InitCtrl();
  void Reset();
  static eng::Routine DelayEnd();
  bool msgRegistered_ = false;
};

}  // namespace tovrin
