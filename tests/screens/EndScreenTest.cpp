/*
 * Plays out runs with a chosen outcome, multiplier and pickup count, then reads the end screen's
 * widgets and taps its buttons. EndRun reports the result and waits until the screen is about 0.1
 * s old, so a test that reads or taps a button first lets enough time pass for its pop-in. The
 * level and coins have already been settled by the run's end, and the tests then check what each
 * button changes on top of that. Panel finds the live screen again whenever it is needed.
 */
#include <gtest/gtest.h>

#include "game/economy/BigNumber.h"
#include "game/economy/LevelRewardMgr.h"
#include "game/screens/play/End_Tovrin.h"
#include "game/screens/play/GameOverWindow.h"
#include "game/screens/play/TopWindow.h"
#include "game/ui/UIAnim.h"
#include "tests/screens/ScreensEnv.h"

using namespace tovrin;
using test::ScreensEnv;
using test::ScreensOptions;
using test::Shown;

namespace {

// Gives null when the window does not exist, has no panel for this game type, or holds a panel of
// another class.
End_Tovrin* Panel() {
  GameOverWindow* w = GameOverWindow::Instance();
  if (!w || !w->panelDic.count(GameType::Tovrin)) return nullptr;
  return dynamic_cast<End_Tovrin*>(w->panelDic[GameType::Tovrin].get());
}

// A loss leaves both texts null. That is fine because the test returns before it reads them.
struct EndCase {
  const char* name;
  int level;
  bool success;
  float mul;
  int pickups;
  const char* title;
  const char* mulText;
  const char* coinText;  // nullptr: the coin row is hidden
  bool chest;            // Chest instead of Next
};

class EndScreen : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndScreen, ShowsTheResultOfTheLastRun) {
  const EndCase c = GetParam();
  ScreensOptions o;
  o.level = c.level;
  ScreensEnv game(o);
  game.EndRun(c.success, c.mul, c.pickups);
  ASSERT_EQ(game.State(), GameState::GameOver);
  ASSERT_TRUE(game.IsOpen("GameOverWindow"));
  End_Tovrin* p = Panel();
  ASSERT_NE(p, nullptr);
  game.Seconds(3);  // every pop-in has ended

  EXPECT_EQ(p->txtTitle->text(), c.title);
  EXPECT_EQ(p->winPanel->activeSelf(), c.success);
  EXPECT_EQ(p->losePanel->activeSelf(), !c.success);
  if (!c.success) {
    EXPECT_TRUE(Shown(p->btnRestart.get()));
    EXPECT_TRUE(Shown(p->btnSkip.get()));
    return;
  }
  EXPECT_EQ(p->txtRewardMul->text(), c.mulText);
  // The text is compared only when a row is expected, since coinText is null otherwise.
  const bool coinRow = c.coinText != nullptr;
  EXPECT_EQ(Shown(p->txtGetCoin.get()), coinRow);
  if (coinRow) {
    EXPECT_EQ(p->txtGetCoin->text(), c.coinText);
  }
  EXPECT_EQ(Shown(p->btnNext.get()), !c.chest);
  EXPECT_EQ(Shown(p->btnChest.get()), c.chest);
}

// The coin text is pickups times multiplier: 5 x 12 gives "60" and 3 x 2.5 gives "7.5". Zero
// pickups hide the row even at x20. Level 5 is the case that swaps Next for Chest. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Results, EndScreen,
    ::testing::Values(EndCase{"Loss", 2, false, 1, 3, "Mission Fail", nullptr, nullptr, false},
                      EndCase{"WinTimesOne", 2, true, 1, 5, "Mission Complete", "1x", "5", false},
                      EndCase{"WinTimesTwelve", 2, true, 12, 5, "Mission Complete", "12x", "60", false},
                      EndCase{"WinTimesTwentyWithoutCoins", 2, true, 20, 0, "Mission Complete", "20x", nullptr, false},
                      EndCase{"HalfStairs", 2, true, 2.5f, 3, "Mission Complete", "2.5x", "7.5", false},
                      EndCase{"WinOnAChestLevel", 5, true, 3, 2, "Mission Complete", "3x", "6", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EndScreen, ShowsTheRunsCoinsInTheCounterFormat) {
  // 128 pickups at x20 pay 2560: the end screen writes it as the top bar would.
  ScreensOptions o;
  o.level = 2;
  ScreensEnv game(o);
  game.EndRun(true, 20, 128);
  game.Seconds(3);
  const std::string shown = Panel()->txtGetCoin->text();
  EXPECT_EQ(shown, BigNumber(2560).ToRoundString());
  // Guards the check above: if the formatter returned the plain number, both sides would agree
  // without any shortening.
  EXPECT_NE(shown, "2560");
}

TEST(EndScreen, NextBuildsTheNextLevelAndRestartTheSameOne) {
  ScreensEnv game;  // level 1: no rate prompt comes in between
  game.EndRun(true, 2, 1);
  game.Seconds(1);
  game.Tap(Panel()->btnNext.get());
  EXPECT_EQ(game.State(), GameState::Main);
  EXPECT_FALSE(game.IsOpen("GameOverWindow"));
  EXPECT_TRUE(game.IsOpen("MainWindow"));
  // The win itself raised the level from 1 to 2. The loss below adds nothing, so Restart comes
  // back to 2.
  EXPECT_EQ(game.Level(), 2);

  game.EndRun(false, 1, 0);
  game.Seconds(2.5f);  // Restart pops in last, after the Skip offer
  game.Tap(Panel()->btnRestart.get());
  EXPECT_EQ(game.State(), GameState::Main);
  EXPECT_EQ(game.Level(), 2);
}

TEST(EndScreen, RestartPopsInAfterTheSkipOfferOnlyWhenAdsAreOn) {
  for (bool ads : {true, false}) {
    ScreensOptions o;
    o.adEnable = ads;
    ScreensEnv game(o);
    game.EndRun(false, 1, 0);
    End_Tovrin* p = Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->btnSkip->gameObject().activeSelf(), ads);
    const float delay = ads ? 2.0f : 0.5f;
    // Stays at -1 when the animation list has no entry for Restart, which fails the comparison
    // below.
    float found = -1;
    for (auto& d : p->uiAnim->dataList)
      if (d.target.get() == &p->btnRestart->gameObject()) found = d.time;
    EXPECT_FLOAT_EQ(found, delay);
    // With ads on, 0.1 + 1.8 = 1.9 s have passed here, just short of the 2 s delay, so the button
    // is still at scale zero. Another 0.4 s makes 2.3 s, enough for the pop-in to finish. Without
    // ads the two moments are 0.4 s and 0.8 s around a 0.5 s delay.
    game.Seconds(delay - 0.2f);  // the screen opened 0.1 s ago
    EXPECT_EQ(p->btnRestart->transform().localScale(), eng::Vec3(0, 0, 0)) << "ads " << ads;
    game.Seconds(0.4f);
    EXPECT_EQ(p->btnRestart->transform().localScale(), eng::Vec3(1, 1, 1)) << "ads " << ads;
  }
}

TEST(EndScreen, SkipWithoutAVideoTipsAndStays) {
  // startKit stays off, so no ad facade runs and there is no video to offer.
  ScreensEnv game;
  game.EndRun(false, 1, 2);
  game.Seconds(1);
  game.Tap(Panel()->btnSkip.get());
  EXPECT_EQ(game.Tip(), "Not ad ready");
  EXPECT_EQ(game.State(), GameState::GameOver);
  EXPECT_EQ(game.Level(), 1);
}

TEST(EndScreen, SkipWithAWatchedVideoPassesTheLevelWithoutAWin) {
  ScreensOptions o;
  o.startKit = true;
  o.level = 4;
  ScreensEnv game(o);
  game.EndRun(false, 1, 3);
  EXPECT_EQ(game.Coins(), 3);  // picked up on the road, no multiplier extra
  game.Seconds(1);
  game.Tap(Panel()->btnSkip.get());
  EXPECT_EQ(game.State(), GameState::GameOver);  // while the video plays
  // ScreensEnv sets the reward at 0.5 s of video, so one second covers it. Only then does the
  // level go from 4 to 5 and the state return to Main.
  game.Seconds(1);
  EXPECT_EQ(game.Level(), 5);
  EXPECT_EQ(game.State(), GameState::Main);
  EXPECT_EQ(game.Coins(), 3);
}

TEST(EndScreen, ChestOpensTheChestScreenUnderABarWithoutButtons) {
  ScreensOptions o;
  o.level = 5;
  ScreensEnv game(o);
  game.EndRun(true, 1, 0);
  game.Seconds(1);
  End_Tovrin* p = Panel();
  ASSERT_TRUE(Shown(p->btnChest.get()));
  game.Tap(p->btnChest.get());
  EXPECT_TRUE(game.IsOpen("ChestWindow"));
  TopWindow* top = TopWindow::Instance();
  EXPECT_FALSE(Shown(top->btnSet.get()));
  EXPECT_FALSE(Shown(top->btnClose.get()));
  // The win had already moved the level from 5 to 6. Opening the chest must not add another.
  EXPECT_EQ(game.Level(), 6);
}

}  // namespace
