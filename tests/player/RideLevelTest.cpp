/*
 * Rides level 1 through the game's own singletons until the run is reported as ended, and checks
 * that it is won, with coins collected, although no input is given.
 */
#include <gtest/gtest.h>

#include "game/app/Send.h"
#include "tests/player/PlayerEnv.h"

using namespace tovrin;

namespace {

struct Outcome {
  bool ended = false;
  bool success = false;
  float multiplier = 0;
  int coins = 0;
  int steps = 0;
  PlayerState state = PlayerState::Idle;
};

// Builds the shipped level and rides it without touching the screen.
Outcome RideLevel(test::PlayerEnv& env, int level) {
  LocalSave::SetInt("3_Level", level);
  GradeMgr::Instance().Init();
  BattleCtrl* battle = BattleCtrl::Instance();
  battle->curGameType = GameType::Tovrin;
  RoadCtrl* road = RoadCtrl::Instance();
  road->Init();
  road->InitRoad(GameType::Tovrin);
  PlayerCtrl* ctrl = PlayerCtrl::Instance();
  ctrl->Init();
  ctrl->InitPlayer();
  battle->StartBattle();
  Outcome o;
  // The cap is 60 * 120 = 7200 frames, or 120 seconds of game time, so a ride that never ends
  // fails the test instead of hanging it.
  for (; o.steps < 60 * 120 && env.runEnds == 0; ++o.steps) {
    env.world->Frame(1.0f / 60);
    eng::Input::EndFrame();
  }
  // Comparing with exactly 1 also catches a run that is reported twice within its last frame.
  o.ended = env.runEnds == 1;
  o.success = env.lastRunEnd.value("success", false);
  o.multiplier = env.lastRunEnd.value("multiplier", 0.0f);
  o.coins = battle->getCoin;
  if (PlayerProxy* p = ctrl->GetPlayer(GameType::Tovrin)) o.state = p->playerState;
  return o;
}

}  // namespace

TEST(RideLevel, TheFirstLevelIsWonWithoutInput) {
  test::PlayerEnv env;
  Outcome o = RideLevel(env, 1);
  EXPECT_TRUE(o.ended);
  EXPECT_TRUE(o.success);
  EXPECT_GT(o.coins, 0);
  EXPECT_GE(o.multiplier, 1);
  EXPECT_EQ(o.state, PlayerState::Idle);
}

