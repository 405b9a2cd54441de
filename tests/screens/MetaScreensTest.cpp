/*
 * Checks the level strip on the main screen and the one-time rating prompt. Strip tests turn each
 * icon into a short string, so a whole row compares as a list and a mismatch is readable in the
 * failure text. Prompt tests reach it by calling Restart at a given level and letting the window
 * settle before tapping. One of them starts the game again on the same save folder to show that
 * the prompt's counter outlives the app.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdk/RateDialog.h"
#include "game/content/LocalAssetMgr.h"
#include "game/screens/meta/LevelIconProxy.h"
#include "game/screens/meta/LevelPanel.h"
#include "game/screens/meta/RateWindow.h"
#include "game/screens/play/MainPanel.h"
#include "game/screens/play/MainWindow.h"
#include "tests/screens/ScreensEnv.h"

using namespace tovrin;
using test::ScreensEnv;
using test::ScreensOptions;
using test::Shown;

namespace {

// One icon as a player reads it: "3" or "chest", "+" reached or "-" ahead,
// "*" when enlarged. "3+*" is the current level 3.
std::string Read(LevelIconProxy& icon) {
  // The chest wins over the number, so an icon showing both reads as "chest". One showing neither
  // reads as "?".
  std::string s = Shown(icon.imgChest.get()) ? "chest" : Shown(icon.txtLv.get()) ? icon.txtLv->text() : "?";
  // Exactly one of the two marks should be visible. Both or none adds a "?", which matches no
  // expected string.
  if (Shown(icon.imgArrive.get()) == Shown(icon.imgNotArrive.get())) s += "?";
  else s += Shown(icon.imgArrive.get()) ? "+" : "-";
  if (icon.transform().localScale() == eng::Vec3(1.25f, 1.25f, 1.25f)) s += "*";
  return s;
}
std::vector<std::string> ReadStrip(LevelPanel& panel) {
  std::vector<std::string> out;
  // An empty slot becomes "missing" rather than a crash, so the comparison still prints the whole
  // row.
  for (auto& icon : panel.levelList) out.push_back(icon ? Read(*icon) : "missing");
  return out;
}

// The expected list has one entry per icon. A count above five makes the test add icons to the
// strip itself.
struct StripCase {
  int level;
  int icons;
  std::vector<std::string> shown;
};

class LevelStrip : public ::testing::TestWithParam<StripCase> {};

TEST_P(LevelStrip, ShowsTheBlockOfFiveThatHoldsTheLevel) {
  const StripCase c = GetParam();
  ScreensOptions o;
  o.level = c.level;
  ScreensEnv game(o);
  MainWindow* w = MainWindow::Instance();
  ASSERT_TRUE(w && w->curPanel && w->curPanel->levelPanel);
  LevelPanel& panel = *w->curPanel->levelPanel;
  if (c.icons > 5) {
    // A strip authored with more icons simply continues past the block.
    eng::Transform* icons = panel.transform().Find("levelIcons");
    auto icon = LocalAssetMgr::Instance().Load_UIPrefab("Common/LevelIcon");
    ASSERT_TRUE(icons && icon);
    while (icons->childCount() < c.icons) icon->Instantiate(icons);
    // Run again after the children are added, because ReadStrip goes through levelList and the
    // sixth icon has to be in it.
    panel.InitCtrl();
    panel.RefreshList();
  }
  EXPECT_EQ(ReadStrip(panel), c.shown);
}

// Blocks start at 1, 6, 11 and so on, and the fifth icon of a block is the chest. Level 7
// therefore shows 6 to 10, and its sixth icon carries on with 11. Test names are built from the
// level, so no level may appear twice.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelStrip,
    ::testing::Values(StripCase{1, 5, {"1+*", "2-", "3-", "4-", "chest-"}},
                      StripCase{5, 5, {"1+", "2+", "3+", "4+", "chest+*"}},
                      StripCase{6, 5, {"6+*", "7-", "8-", "9-", "chest-"}},
                      StripCase{7, 6, {"6+", "7+*", "8-", "9-", "chest-", "11-"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(LevelStrip, FollowsTheLevelEachTimeTheMainScreenOpens) {
  ScreensOptions o;
  o.level = 4;
  ScreensEnv game(o);
  // Taken once and read again after the win: the main screen comes back with the same panel, so
  // its strip must be refreshed in place.
  LevelPanel& panel = *MainWindow::Instance()->curPanel->levelPanel;
  EXPECT_EQ(ReadStrip(panel)[3], "4+*");
  game.EndRun(true, 1, 0);
  game.ctrl->Restart();
  EXPECT_EQ(ReadStrip(panel), (std::vector<std::string>{"1+", "2+", "3+", "4+", "chest+*"}));
}

TEST(RatePrompt, OpensOnceOnTheFirstResetFromLevelThreeAndNeverAgain) {
  test::TempData data("rate");
  ScreensOptions o;
  o.dataDir = data.str();
  o.level = 2;
  {
    ScreensEnv game(o);
    game.ctrl->Restart();
    game.Frames(1);
    EXPECT_FALSE(game.IsOpen("RateWindow")) << "level 2 is too early";
    EXPECT_EQ(RateMgr::Instance().RateCount(), 0);

    game.EndRun(true, 1, 0);  // level 3 reached
    ASSERT_EQ(game.Level(), 3);
    game.ctrl->Restart();
    game.Seconds(0.5f);
    ASSERT_TRUE(game.IsOpen("RateWindow")) << "the restart's state switch must leave the prompt up";
    EXPECT_EQ(game.State(), GameState::Main);
    EXPECT_EQ(eng::Prefs::Global().GetInt("RateCount", 0), 1);  // saved before any answer
    RateWindow* rate = RateWindow::Instance();
    EXPECT_EQ(rate->txtDesc->text(), "Do you like the Game ?");
    game.Tap(rate->btnNo.get());
    game.Seconds(0.5f);
    EXPECT_FALSE(game.IsOpen("RateWindow"));
    EXPECT_EQ(eng::sdk::RateDialog::ShowCount(), 0);

    game.ctrl->Restart();
    game.Frames(1);
    EXPECT_FALSE(game.IsOpen("RateWindow"));
  }
  // Left at 2, ScreensEnv would apply the difference to the saved level, 2 - 3 = -1. At 1 it skips
  // that step.
  o.level = 1;  // the saved level (3) is kept
  ScreensEnv again(o);
  EXPECT_EQ(again.Level(), 3);
  again.ctrl->Restart();
  again.Frames(1);
  EXPECT_FALSE(again.IsOpen("RateWindow")) << "never again, also after a restart of the app";
}

TEST(RatePrompt, YesHandsOverToTheRatingDialog) {
  ScreensOptions o;
  o.level = 3;
  ScreensEnv game(o);
  game.ctrl->Restart();
  game.Seconds(0.5f);
  ASSERT_TRUE(game.IsOpen("RateWindow"));
  // The prompt covers the screen: a tap beside it neither starts a run nor closes it.
  game.Tap(eng::Vec2(540, 300));
  EXPECT_EQ(game.State(), GameState::Main);
  EXPECT_TRUE(game.IsOpen("RateWindow"));
  game.Tap(RateWindow::Instance()->btnYes.get());
  EXPECT_EQ(eng::sdk::RateDialog::ShowCount(), 1);
  game.Seconds(0.5f);
  EXPECT_FALSE(game.IsOpen("RateWindow"));
}

}  // namespace

TEST(LevelStrip, AtTheLargestLevelTheIconsPastItAreHidden) {
  ScreensOptions o;
  // The largest 32-bit int. Its block starts at 2147483646, so only two icons have a level that
  // fits. The other three would overflow and must be switched off.
  o.level = 2147483647;
  ScreensEnv game(o);
  LevelPanel& panel = *MainWindow::Instance()->curPanel->levelPanel;
  ASSERT_EQ(panel.levelList.size(), 5u);
  EXPECT_EQ(Read(*panel.levelList[0]), "2147483646+");
  EXPECT_EQ(Read(*panel.levelList[1]), "2147483647+*");
  for (size_t i = 2; i < 5; ++i) EXPECT_FALSE(panel.levelList[i]->gameObject().activeSelf()) << i;
}
