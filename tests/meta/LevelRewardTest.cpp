/*
 * Tests the rules of LevelRewardMgr, mostly through the messages it answers: runs and refills
 * grant keys, TryOpenChest spends them, CloseChest ends the turn. The manager keeps the keys, the
 * doubling, the count of opened chests and the progress, and writes the progress to LocalSave. The
 * handlers answer while the message is being sent, so most checks follow with no frame in between;
 * only the end screen needs time to appear.
 */
#include <gtest/gtest.h>

#include "game/app/LocalSave.h"
#include "game/economy/LevelRewardMgr.h"
#include "game/screens/play/End_Tovrin.h"
#include "tests/meta/MetaEnv.h"

using namespace tovrin;
using namespace tovrin::test;

namespace {
LevelRewardMgr& Rewards() { return LevelRewardMgr::Instance(); }
// Both values go out as int, the chest's id first and its gold second.
void TryOpen(int id, int gold = 10) { Send::SendMsg(SendType::TryOpenChest, Objs{id, gold}); }
}  // namespace

struct RunEndCase {
  int level;
  bool success;
  int keys;
  bool chestOffered;
};
class ChestKeysFromRuns : public ::testing::TestWithParam<RunEndCase> {};

TEST_P(ChestKeysFromRuns, EveryFifthLevelWonGrantsATurnAndTheEndScreenOffersTheChest) {
  const RunEndCase c = GetParam();
  MetaOptions o;
  o.level = c.level;
  MetaEnv game(o);
  GameStateMgr::Instance().SwitchState(GameState::Battle);
  game.ctrl->GameOver(c.success, 1);
  // The keys are there as soon as the run ends, before the end screen opens about two seconds
  // later.
  EXPECT_EQ(Rewards().KeyCount(), c.keys);
  EXPECT_FALSE(Rewards().IsDouble());
  game.Seconds(2.1f);
  ASSERT_TRUE(game.IsOpen("GameOverWindow"));
  auto* end = game.env->world->FindObjectOfType<End_Tovrin>();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(Shown(end->btnChest.get()), c.chestOffered);
  // After a win exactly one of the two buttons shows, the chest or next. A lost run makes no such
  // promise, so its next button is not checked.
  if (c.success) {
    EXPECT_EQ(Shown(end->btnNext.get()), !c.chestOffered);
  }
}

// Levels 5 and 10 divide by five and pay, their neighbours 4 and 6 do not, and a lost level 5
// shows that the win is needed too.
INSTANTIATE_TEST_SUITE_P(Meta, ChestKeysFromRuns,
                         ::testing::Values(RunEndCase{5, true, 3, true}, RunEndCase{10, true, 3, true},
                                           RunEndCase{6, true, 0, false}, RunEndCase{4, true, 0, false},
                                           RunEndCase{5, false, 0, false}));

TEST(LevelRewards, TheLastKeyResetsTheProgressAndAnnouncesTheCloseBeforeTheChest) {
  MetaEnv game;
  // Any progress above 0 would do; it makes the reset by the last key visible.
  Rewards().SetRewardProgress(40);
  Send::SendMsg(SendType::AddChestKey, Objs{false});
  BusLog bus({SendType::ShowChestClose, SendType::OpenChest});
  TryOpen(4);
  TryOpen(0);
  // Two of the three keys are spent: no close is announced yet and the progress is still saved as
  // 40.
  EXPECT_EQ(bus.order, (std::vector<SendType>{SendType::OpenChest, SendType::OpenChest}));
  EXPECT_EQ(LocalSave::GetInt(LevelRewardMgr::REWARD_PROGRESS, -1), 40);
  bus.Clear();

  TryOpen(7);
  EXPECT_EQ(bus.order, (std::vector<SendType>{SendType::ShowChestClose, SendType::OpenChest}));
  ASSERT_EQ(bus.seen.size(), 2u);
  const Objs& open = bus.seen[1].second;
  // The message holds the id, the keys left and the kind of reward. Each fallback differs from the
  // expected value, so a missing argument fails the check instead of passing by chance.
  EXPECT_EQ(Arg<int>(open, 0, -1), 7);
  EXPECT_EQ(Arg<int>(open, 1, -1), 0) << "keys left after the third";
  EXPECT_EQ(Arg<LevelRewardType>(open, 2, LevelRewardType::Skin), LevelRewardType::Gold);
  EXPECT_EQ(Rewards().KeyCount(), 0);
  EXPECT_EQ(Rewards().RewardProgress(), 0);
  EXPECT_EQ(LocalSave::GetInt(LevelRewardMgr::REWARD_PROGRESS, -1), 0);
  EXPECT_EQ(Rewards().OpenChestCount(), 3);

  bus.Clear();
  TryOpen(8);
  EXPECT_TRUE(bus.order.empty()) << "a fourth try without keys sends nothing";
  EXPECT_EQ(Rewards().KeyCount(), 0);
  EXPECT_EQ(Rewards().OpenChestCount(), 3);
}

TEST(LevelRewards, ARefillSetsThreeKeysAndDoublesTheTurn) {
  MetaEnv game;
  BusLog bus({SendType::NewChestKey});
  Send::SendMsg(SendType::AddChestKey, Objs{false});
  TryOpen(0);
  TryOpen(1);
  ASSERT_EQ(Rewards().KeyCount(), 1);
  Send::SendMsg(SendType::AddChestKey, Objs{true});
  // One key was left, so adding three would give 4; the refill sets the number instead.
  EXPECT_EQ(Rewards().KeyCount(), 3) << "refilled to three, not four";
  EXPECT_TRUE(Rewards().IsDouble());
  EXPECT_EQ(bus.Count(SendType::NewChestKey), 2);
  Send::SendMsg(SendType::CloseChest);
  // Closing clears the count of opened chests but leaves the keys alone.
  EXPECT_EQ(Rewards().OpenChestCount(), 0);
  EXPECT_EQ(Rewards().KeyCount(), 3) << "closing does not take the keys";
}

TEST(LevelRewards, ProgressIsSavedCappedAndReadBackAtStartUp) {
  MetaEnv game;
  EXPECT_TRUE(Rewards().IsFirstOpenChest());
  Rewards().SetRewardProgress(130);
  // 130 is cut to 100, and a full bar is what makes the chest show.
  EXPECT_EQ(Rewards().RewardProgress(), 100);
  EXPECT_TRUE(Rewards().IsShowChest());
  Rewards().SetIsFirstOpenChest(false);
  // Written past the manager, so 33 can only come from Init reading the save; the fill is then 33
  // / 100.
  LocalSave::SetInt(LevelRewardMgr::REWARD_PROGRESS, 33);
  LevelRewardMgr::Instance().Init();
  EXPECT_EQ(Rewards().RewardProgress(), 33);
  EXPECT_FLOAT_EQ(Rewards().GetRewardFill(), 0.33f);
  EXPECT_FALSE(Rewards().IsFirstOpenChest());

  // Nothing in the game sends these, but the handlers answer all the same.
  Rewards().SetRewardProgress(95);
  Send::SendMsg(SendType::LevelComplete);
  EXPECT_EQ(Rewards().RewardProgress(), 100);
  EXPECT_EQ(Rewards().KeyCount(), 3);
  EXPECT_FLOAT_EQ(Rewards().GetBeforeRewardFill(), 0.95f);
  EXPECT_GE(Rewards().RewardGold(), 18);
  EXPECT_LE(Rewards().RewardGold(), 24);
  // The reward is random, so it is read first and the rest is checked against it: 20 would become
  // 40.
  const int gold = Rewards().RewardGold();
  Send::SendMsg(SendType::AddLevelRewardGold, Objs{2});
  EXPECT_EQ(Rewards().RewardGold(), 2 * gold);
  const double before = MetaEnv::Coins();
  // Paid within the message, with no coins in flight, so the wallet is right without running a
  // frame.
  Send::SendMsg(SendType::CollectLevelReward);
  EXPECT_DOUBLE_EQ(MetaEnv::Coins() - before, 2 * gold);
}

TEST(LevelRewards, AChestHoldsEightToFortyFourCoins) {
  MetaEnv game;
  // Both start outside the possible range, so the first draw replaces them. Both ends must really
  // come up, which is why so many draws are made.
  int lo = 1000, hi = -1;
  for (int i = 0; i < 2000; ++i) {
    int g = Rewards().GetChestGold();
    lo = std::min(lo, g);
    hi = std::max(hi, g);
  }
  EXPECT_EQ(lo, 8);
  EXPECT_EQ(hi, 44);
}
