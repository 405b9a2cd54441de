/*
 * Plays runs on the battle controller without a real battle: StartBattle opens a run, GetCoin
 * stands for each pickup, and GameOver closes it with a result and a multiplier. The tests then
 * follow the effects outward to the wallet, the saved level, the broadcast messages, the queued
 * app event, the run_end trace and the game state. Much of that lives in singletons, so each test
 * builds its own environment before touching them. Delays are checked by stepping frames of 1/60
 * s, not by waiting.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/assets/Prefab.h"
#include "engine/core/Time.h"
#include "game/app/BattleMgr.h"
#include "game/app/CoDelegator.h"
#include "game/app/GameStateMgr.h"
#include "game/app/LocalSave.h"
#include "game/app/Send.h"
#include "game/content/ObjectPool.h"
#include "tests/run/RunEnv.h"

using namespace tovrin;
using test::RunEnv;

namespace {

// One run and its expected pay. The wallet ends at pickups + floor((rewardMul - 1) x pickups),
// where rewardMul is mul raised to at least 1.
struct Payout {
  float mul;
  int pickups;
  double wallet;  // after the run
  float rewardMul;
};

class BattlePayout : public ::testing::TestWithParam<Payout> {};

// Coins reach the wallet in two steps: one for each pickup during the run, then the bonus at
// GameOver. The bonus must therefore use the multiplier less 1, or the pickups would be paid
// twice: 3 pickups at 2.5 end at 3 + 4 = 7, not 3 + 7 = 10.
TEST_P(BattlePayout, PaysPickupsTimesTheRaisedMultiplierWithTheFractionDropped) {
  const Payout p = GetParam();
  RunEnv run;
  run.ctrl->StartBattle();
  for (int i = 0; i < p.pickups; ++i) run.ctrl->GetCoin();
  EXPECT_EQ(run.Coins(), p.pickups);  // each pickup is credited at once
  EXPECT_EQ(run.ctrl->getCoin, p.pickups);
  run.ctrl->GameOver(true, p.mul);
  EXPECT_EQ(run.Coins(), p.wallet);
  EXPECT_FLOAT_EQ(run.ctrl->rewardMul, p.rewardMul);
  EXPECT_EQ(run.ctrl->getCoin, p.pickups);  // kept for the end screen
}

INSTANTIATE_TEST_SUITE_P(Multipliers, BattlePayout,
                         ::testing::Values(Payout{0.5f, 3, 3, 1},     // raised to 1: no bonus
                                           Payout{0.0f, 4, 4, 1},     // no stair taken
                                           Payout{2.5f, 3, 7, 2.5f},  // 1.5 x 3 = 4.5 -> 4 more
                                           Payout{1.0f, 5, 5, 1},
                                           Payout{20.0f, 2, 40, 20},  // the bonus run
                                           Payout{12.0f, 0, 0, 12}));

// One finished run and its expected effects. In these cases a win at level 5 or 10 earns a chest
// key, while a win at 1 or 4, or a loss at 5, does not. The event carries the level after the run,
// so a win at 5 reports 6 and a loss at 5 reports 5.
struct Outcome {
  int level;
  bool success;
  bool chestKey;
  int levelAfter;
  const char* event;
  int eventLevel;
};

class BattleOutcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(BattleOutcome, AdvancesTheLevelGrantsKeysAndLogsTheLevelEvent) {
  const Outcome o = GetParam();
  RunEnv run;
  test::TraceSpy trace;
  run.SetLevel(o.level);
  // An empty optional marks a message whose arguments were not exactly one bool. A malformed
  // message then fails the comparison below instead of throwing inside the callback.
  std::vector<std::optional<bool>> keys;
  auto spy = BroadcastCallBack::Make(&keys, [&](Objs& objs) {
    keys.push_back(objs.size() == 1 && std::any_cast<bool>(&objs[0]) ? std::optional<bool>(Arg<bool>(objs, 0))
                                                                      : std::nullopt);
  });
  Send::RegisterMsg(SendType::AddChestKey, spy);

  run.ctrl->StartBattle();
  run.ctrl->GetCoin();
  run.ctrl->GameOver(o.success, 3);

  if (o.chestKey) {
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], std::optional<bool>(false));  // earned by play, not by a video
  } else {
    EXPECT_TRUE(keys.empty());
  }
  EXPECT_EQ(GradeMgr::Instance().GetLv(GameType::Tovrin), o.levelAfter);
  // Read from the save as well, to show the level was stored. No case expects 0, so a missing key
  // fails too.
  EXPECT_EQ(LocalSave::GetInt("3_Level", 0), o.levelAfter);
  EXPECT_EQ(run.ctrl->battleSuccess, o.success);

  // The app-events SDK has not started, so the event waits in the kit's queue.
  const auto& queued = Vesk::AppEventsMgr::Instance().StoredComplexEvent();
  // Exactly one event for the whole run: starting it queues nothing, and a result never queues
  // both the win and the fail event.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].first, o.event);
  ASSERT_EQ(queued[0].second.size(), 1u);
  EXPECT_EQ(queued[0].second.at("level"), Vesk::AppEventsMgr::Value{o.eventLevel});

  auto ends = trace.Named("run_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["success"], o.success);
  EXPECT_EQ(ends[0]["multiplier"], 3.0);
  // Counts pickups, not pay: at multiplier 3 a single pickup is worth 3 coins, yet the trace says
  // 1. The multiplier is traced as given for lost runs too.
  EXPECT_EQ(ends[0]["coins"], 1);
  EXPECT_EQ(ends[0]["level_before"], o.level);
  EXPECT_EQ(ends[0]["level_after"], o.levelAfter);
}

INSTANTIATE_TEST_SUITE_P(Levels, BattleOutcome,
                         ::testing::Values(Outcome{5, true, true, 6, "P3_level_achieved", 6},
                                           Outcome{10, true, true, 11, "P3_level_achieved", 11},
                                           Outcome{4, true, false, 5, "P3_level_achieved", 5},
                                           Outcome{1, true, false, 2, "P3_level_achieved", 2},
                                           Outcome{5, false, false, 5, "P3_level_fail", 5},
                                           Outcome{3, false, false, 3, "P3_level_fail", 3}));

// The second run must count from zero. If the two earlier pickups carried over, its bonus would be
// (2 - 1) x 3 = 3 and the wallet would end at 6 instead of 4. The lost run keeps its coins but
// leaves the level at 1.
TEST(BattleCtrl, EachGameOverIsOneRunEndWithItsOwnPayout) {
  RunEnv run;
  test::TraceSpy trace;
  run.ctrl->StartBattle();
  run.ctrl->GetCoin();
  run.ctrl->GetCoin();
  run.ctrl->GameOver(false, 1);
  run.ctrl->StartBattle();
  run.ctrl->GetCoin();
  run.ctrl->GameOver(true, 2);
  auto ends = trace.Named("run_end");
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0]["coins"], 2);
  EXPECT_EQ(ends[0]["level_after"], 1);
  EXPECT_EQ(ends[1]["coins"], 1);
  EXPECT_EQ(ends[1]["level_after"], 2);
  EXPECT_EQ(run.Coins(), 4);  // 2 + 1 picked up, 1 bonus
}

// Checks on both sides of the two seconds, after 114 and 126 frames, so the result does not hang
// on the exact frame.
TEST(BattleCtrl, EndScreenOpensTwoSecondsOfGameTimeAfterTheRun) {
  RunEnv run;
  GameStateMgr::Instance().SwitchState(GameState::Battle);
  run.ctrl->GameOver(true, 1);
  run.Frames(114);  // 1.9 s
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
  run.Frames(12);  // 2.1 s
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
  EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Battle);
}

// The pause falls in the middle of the wait. A timer on unscaled time would open the end screen
// during the 600 paused frames, and one that restarted after the pause would still be closed at
// the last check.
TEST(BattleCtrl, EndScreenWaitsWhileTheGameIsPaused) {
  RunEnv run;
  GameStateMgr::Instance().SwitchState(GameState::Battle);
  run.ctrl->GameOver(false, 1);
  run.Frames(30);  // 0.5 s of game time
  eng::Time::SetTimeScale(0);
  run.Frames(600);  // 10 s of unscaled time, none of game time
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
  eng::Time::SetTimeScale(1);
  run.Frames(84);  // 1.4 s more: 1.9 s in all
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
  run.Frames(12);
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
}

// The coin count and multiplier outlive GameOver because the end screen needs them; the next
// StartBattle is what clears them, to 0 and 1.
TEST(BattleCtrl, StartBattleBeginsAFreshRunAndTellsThePlayer) {
  RunEnv run;
  int starts = 0;
  auto spy = BroadcastCallBack::Make(&starts, [&](Objs& objs) {
    EXPECT_TRUE(objs.empty());
    ++starts;
  });
  Send::RegisterMsg(SendType::StartBattle, spy);
  EXPECT_FALSE(run.ctrl->battleStart);
  run.ctrl->StartBattle();
  run.ctrl->GetCoin();
  run.ctrl->GameOver(true, 4);
  EXPECT_EQ(run.ctrl->getCoin, 1);
  EXPECT_FLOAT_EQ(run.ctrl->rewardMul, 4);

  run.ctrl->StartBattle();
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(run.ctrl->battleStart);
  EXPECT_EQ(run.ctrl->getCoin, 0);
  EXPECT_FLOAT_EQ(run.ctrl->rewardMul, 1);
}

TEST(BattleCtrl, EnteringBattleStartsTheRunThroughTheManagers) {
  RunEnv run;
  BattleMgr::Instance().StartBattle();
  EXPECT_EQ(BattleMgr::Instance().state, BattleState::Game);
}

TEST(BattleCtrl, RestartResetsTheSceneAndReturnsToMain) {
  RunEnv run;
  std::vector<std::string> seen;
  // Both callbacks write to the same list, so the comparison below also checks the order: the
  // reset must come before the game is selected.
  auto reset = BroadcastCallBack::Make(&seen, [&](Objs&) { seen.push_back("TotalReset"); });
  // Only its address is used, to give the second callback a key different from the first one's.
  int selectKey = 0;
  auto select = BroadcastCallBack::Make(&selectKey, [&](Objs&) { seen.push_back("SelectGame"); });
  Send::RegisterMsg(SendType::TotalReset, reset);
  Send::RegisterMsg(SendType::SelectGame, select);
  GameStateMgr::Instance().SwitchState(GameState::GameOver);
  run.ctrl->Restart();
  EXPECT_EQ(seen, (std::vector<std::string>{"TotalReset", "SelectGame"}));
  EXPECT_EQ(run.ctrl->curGameType, GameType::Tovrin);
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
  // The second switch goes from Main to Main. After a single switch the previous state would still
  // be GameOver.
  EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Main);  // switched twice

  seen.clear();
  run.ctrl->BackToSelect();
  EXPECT_EQ(seen, (std::vector<std::string>{"TotalReset"}));
  EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Select);
  EXPECT_TRUE(run.logs.Has(eng::log::Level::Error, "Undefined:Select"));

  seen.clear();
  Send::SendMsg(SendType::ResetBattle);  // nobody sends it, but it still resets
  EXPECT_TRUE(seen.empty());             // not registered before Init
  // Init is what registers the handler. The same message now leads to TotalReset, but not to
  // SelectGame.
  run.ctrl->Init();
  Send::SendMsg(SendType::ResetBattle);
  EXPECT_EQ(seen, (std::vector<std::string>{"TotalReset"}));
}

TEST(BattleCtrl, DestroyedControllerNoLongerHearsResetBattle) {
  RunEnv run;
  int resets = 0;
  auto spy = BroadcastCallBack::Make(&resets, [&](Objs&) { ++resets; });
  Send::RegisterMsg(SendType::TotalReset, spy);
  run.ctrl->Init();
  run.env->world->Destroy(&run.ctrl->gameObject());
  // One frame passes before the message, so the handler has to be gone by then, not at the moment
  // of Destroy. run.ctrl must not be used from here on.
  run.Frames(1);
  Send::SendMsg(SendType::ResetBattle);
  EXPECT_EQ(resets, 0);
}

// adEnable comes from the scene; the preference overrides it at Init.
struct AdCase {
  const char* field;  // "" = not in the template
  // No value means that no preference is stored, so the scene's setting stands.
  std::optional<int> pref;
  bool expected;
};

class BattleAdEnable : public ::testing::TestWithParam<AdCase> {};

// The preference is written after the component is built but before Init, so it is Init that must
// apply it. It wins in both directions: 0 turns off a scene value of true, and 1 turns on a scene
// value of false. With neither source the result is true.
TEST_P(BattleAdEnable, SceneValueWithPreferenceOverride) {
  const AdCase c = GetParam();
  test::CleanWorld env;
  eng::log::Capture logs;
  nlohmann::json comp = {{"type", "BattleCtrl"}};
  if (*c.field) comp["adEnable"] = nlohmann::json::parse(c.field);
  auto prefab = eng::Prefab::FromJson({{"name", "BattleCtrl"}, {"components", {comp}}}, "test/BattleCtrl");
  ASSERT_TRUE(prefab);
  auto* ctrl = prefab->Instantiate()->GetComponent<BattleCtrl>();
  ASSERT_TRUE(ctrl);
  if (c.pref) LocalSave::SetInt(BattleCtrl::AD_ENABLE_KEY, *c.pref);
  ctrl->Init();
  EXPECT_EQ(ctrl->adEnable, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sources, BattleAdEnable,
                         ::testing::Values(AdCase{"", std::nullopt, true}, AdCase{"false", std::nullopt, false},
                                           AdCase{"true", std::nullopt, true}, AdCase{"true", 0, false},
                                           AdCase{"false", 1, true}));

TEST(BattleCtrl, ShowEffectPlacesAPooledCopyAndHidesItLater) {
  RunEnv run(test::RunFixtures());
  run.env->world->CreateObject("ObjectPool")->AddComponent<ObjectPool>();
  eng::GameObject* parent = run.env->world->CreateObject("parent");
  parent->transform().SetPosition({1, 2, 3});

  run.ctrl->ShowEffect({5, 6, 7}, "Particle/fxTest", 1.0f, &parent->transform());
  ASSERT_EQ(parent->transform().childCount(), 1);
  eng::GameObject& fx = parent->transform().GetChild(0)->gameObject();
  EXPECT_TRUE(fx.activeSelf());
  // The position is in world space although the effect has a parent. Taken as local to the parent
  // at (1, 2, 3), it would give x = 6 and z = 10.
  EXPECT_NEAR(fx.transform().position().x, 5, 1e-5);
  EXPECT_NEAR(fx.transform().position().z, 7, 1e-5);
  run.Frames(66);  // 1.1 s
  EXPECT_FALSE(fx.activeSelf());
  EXPECT_EQ(parent->transform().childCount(), 0);  // back in the pool

  // The hidden copy is reused, now without a parent.
  run.ctrl->ShowEffect({0, 1, 0}, "Particle/fxTest", 0.5f, nullptr);
  // fx still refers to the first copy, so its becoming active again proves the reuse; a newly made
  // copy would leave it hidden.
  EXPECT_TRUE(fx.activeSelf());
  EXPECT_NEAR(fx.transform().position().y, 1, 1e-5);

  // A missing template shows nothing and breaks nothing.
  run.ctrl->ShowEffect({0, 0, 0}, "Particle/none", 1.0f, nullptr);
}

}  // namespace
