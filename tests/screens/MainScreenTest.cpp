/*
 * Exercises the main screen and the bar above it by tapping real buttons and reading back both the
 * widgets and the managers behind them. The upgrade tests start from a chosen wallet and ad setup,
 * which decide whether a tap buys, plays a video or only shows a tip. The steering test swaps in a
 * recording player to follow one touch from the tap that starts the run into the drag. The
 * settings test starts the game twice on one save folder, so the first instance must be gone
 * before the second opens it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Input.h"
#include "engine/tween/Tween.h"
#include "game/app/Send.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PlayerProxy.h"
#include "game/player/RollerStickProxy.h"
#include "game/player/TovrinPlayer.h"
#include "game/screens/play/Main_Tovrin.h"
#include "game/screens/play/MainWindow.h"
#include "game/screens/play/SettingWindow.h"
#include "game/screens/play/TopWindow.h"
#include "tests/screens/ScreensEnv.h"

using namespace tovrin;
using test::ScreensEnv;
using test::ScreensOptions;
using test::Shown;

namespace {

Main_Tovrin* Panel() {
  MainWindow* w = MainWindow::Instance();
  return w ? dynamic_cast<Main_Tovrin*>(w->curPanel.get()) : nullptr;
}
// Maps Stick to the first button and any other type to the second. It dereferences the panel
// directly, so the main screen must be open.
TovrinUpgradeBtn& Upgrade(TovrinUpgrade type) {
  return *Panel()->btnList[type == TovrinUpgrade::Stick ? 0 : 1];
}

struct UpgradeCase {
  const char* name;
  double coins;
  bool adEnable;
  bool coinIcon, adIcon;
  const char* cost;
  const char* tip;  // shown by a tap; nullptr when the tap buys
};

class UpgradeButton : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(UpgradeButton, ShowsTheWayToPayAndTapsAccordingly) {
  const UpgradeCase c = GetParam();
  ScreensOptions o;
  o.coins = c.coins;
  o.adEnable = c.adEnable;
  ScreensEnv game(o);
  ASSERT_TRUE(game.IsOpen("MainWindow"));
  ASSERT_NE(Panel(), nullptr);
  TovrinUpgradeBtn& stick = Upgrade(TovrinUpgrade::Stick);
  EXPECT_EQ(Shown(stick.imgCoin.get()), c.coinIcon);
  EXPECT_EQ(Shown(stick.imgAD.get()), c.adIcon);
  EXPECT_EQ(stick.txtCost->text(), c.cost);
  EXPECT_EQ(stick.txtLv->text(), "level 1");

  // The same tap is also a touch on the main screen, where a touch beside the buttons starts a
  // run. The state check below shows that the button kept it.
  game.Tap(stick.btnClick.get());
  EXPECT_EQ(game.State(), GameState::Main) << "a tap on a button must not start the run";
  if (c.tip) {
    EXPECT_EQ(game.Tip(), c.tip);
    EXPECT_EQ(TovrinMgr::Instance().GetLv(TovrinUpgrade::Stick), 1);
    EXPECT_EQ(game.Coins(), c.coins);
  } else {
    EXPECT_EQ(game.Tip(), "");
    EXPECT_EQ(TovrinMgr::Instance().GetLv(TovrinUpgrade::Stick), 2);
    // The first Stick level costs 1000, so exactly 1000 coins leave an empty wallet and 1200 leave
    // 200.
    EXPECT_EQ(game.Coins(), c.coins - 1000);
  }
}

// The wallets sit on both sides of the 1000 price: 1000 still buys and 999 does not. Below the
// price, the ad setting decides between a "Free" video offer and the coin price with a refusal. No
// ad kit runs in these cases, so even the video offer ends in a tip.
INSTANTIATE_TEST_SUITE_P(
    MoneyAndAds, UpgradeButton,
    ::testing::Values(UpgradeCase{"Affordable", 1000, true, true, false, "1.0K", nullptr},
                      UpgradeCase{"AffordableWithoutAds", 1200, false, true, false, "1.0K", nullptr},
                      UpgradeCase{"PoorWithAdsButNoVideo", 999, true, false, true, "Free", "Not ad ready"},
                      UpgradeCase{"PoorWithoutAds", 999, false, true, false, "1.0K", "Not enough coin"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainScreen, BuyingTheStickUpgradeTakesItsPriceAndRefreshesBothButtonsAndTheBar) {
  ScreensOptions o;
  // Chosen so that paying 1000 leaves 750, exactly the Offline price. One purchase thus shows the
  // Stick button turning to an ad offer while its neighbour stays affordable at the boundary.
  o.coins = 1750;
  ScreensEnv game(o);
  TovrinUpgradeBtn& stick = Upgrade(TovrinUpgrade::Stick);
  TovrinUpgradeBtn& offline = Upgrade(TovrinUpgrade::Offline);
  EXPECT_EQ(offline.txtCost->text(), "750");
  TopWindow* top = TopWindow::Instance();
  ASSERT_TRUE(top && top->txtCoin);
  // 1750 is shortened to one decimal and rounded up. After the purchase 750 is below a thousand
  // and appears in full.
  EXPECT_EQ(top->txtCoin->text(), "1.8K");

  PlayerProxy* player = PlayerCtrl::Instance()->CurPlayer();
  auto* rider = dynamic_cast<TovrinPlayer*>(player);
  // Measured before the tap, because the check at the end compares the growth and not the absolute
  // length.
  const float before = rider && rider->rollerStickProxy ? rider->rollerStickProxy->GetTotalLength() : 0;

  game.Tap(stick.btnClick.get());
  EXPECT_EQ(game.Coins(), 750);
  EXPECT_EQ(stick.txtLv->text(), "level 2");
  EXPECT_EQ(stick.txtCost->text(), "Free");      // 3,000 now, out of reach
  EXPECT_EQ(offline.txtCost->text(), "750");     // still just affordable
  EXPECT_TRUE(Shown(offline.imgCoin.get()));
  EXPECT_EQ(top->txtCoin->text(), "750");

  // The skip comes after the price, label and wallet checks, so those have run even when there is
  // no rider to measure.
  if (!rider || !rider->rollerStickProxy) {
    GTEST_SKIP() << "no rider on the road yet (Prefab/Tovrin/Player): the stick's growth is not checked";
  }
  EXPECT_NEAR(rider->rollerStickProxy->GetTotalLength() - before, 1.8f, 1e-3f) << "one more full segment";
}

TEST(MainScreen, AWatchedVideoGivesAFreeLevelAndLeavesTheWallet) {
  ScreensOptions o;
  // Too few coins for the 750 price, so with ads on the button offers the video.
  o.coins = 10;
  o.startKit = true;
  ScreensEnv game(o);
  game.Seconds(0.2f);  // the first video loads
  TovrinUpgradeBtn& offline = Upgrade(TovrinUpgrade::Offline);
  ASSERT_TRUE(Shown(offline.imgAD.get()));
  game.Tap(offline.btnClick.get());
  EXPECT_EQ(game.Tip(), "");
  // The tap only starts the video. The level must not move until the reward arrives.
  EXPECT_EQ(TovrinMgr::Instance().GetLv(TovrinUpgrade::Offline), 1);  // paid only once watched
  game.Seconds(1.0f);  // 0.5 s of video, then the reward 0.1 s later
  EXPECT_EQ(TovrinMgr::Instance().GetLv(TovrinUpgrade::Offline), 2);
  EXPECT_EQ(offline.txtLv->text(), "level 2");
  EXPECT_EQ(game.Coins(), 10);
}

// A player that records every steering step it is given.
class SteerProbe : public PlayerProxy {
  ENG_COMPONENT(SteerProbe)
 public:
  std::vector<float> steps;
  // Replaces the real steering, so the values reach the list exactly as they were sent and nothing
  // moves on the road.
  void Ctrl(float dir) override { steps.push_back(dir); }
};

TEST(MainScreen, ATapThatBecomesADragSteersFromTheTappedPointAtOnce) {
  ScreensEnv game;
  PlayerCtrl* players = PlayerCtrl::Instance();
  auto* probe = game.env->world->CreateObject("Probe")->AddComponent<SteerProbe>();
  // Put in place before the press, because entering Battle sets the state of the current player
  // and sends the drag steps to it.
  players->playerDic[GameType::Tovrin] = eng::Ref<PlayerProxy>(probe);
  players->curGameType = GameType::Tovrin;
  // Far from the tapped point on purpose. If it were still used as the reference, the drag would
  // add a large leftward step such as (300 - 900) / 1080, and the checks on moves would fail.
  players->firstPos = {900, 100};  // a stale reference from some earlier touch

  eng::Input::PointerPress({300, 900});
  game.Frames(1);
  EXPECT_EQ(game.State(), GameState::Battle);
  EXPECT_TRUE(game.ctrl->battleStart) << "entering Battle starts the run";
  EXPECT_EQ(probe->playerState, PlayerState::Move);
  EXPECT_TRUE(game.IsOpen("BattleWindow"));
  EXPECT_FALSE(game.IsOpen("MainWindow"));
  eng::Input::PointerMove({408, 900});
  game.Frames(1);
  // The same point again: a held finger must give a step of zero, not repeat the last move.
  eng::Input::PointerMove({408, 900});
  game.Frames(1);
  // Released 54 px to the left of the last drag point. That distance must not become a step, which
  // is why firstPos is still expected at 408 below.
  eng::Input::PointerRelease({354, 900});
  game.Frames(1);

  ASSERT_FALSE(probe->steps.empty());
  // Every step measures from the last point; the first real move is 108 px
  // of a 1080 px screen, from the tapped point.
  std::vector<float> moves;
  // Zero steps from the frames without movement are dropped, leaving (408 - 300) / 1080 = 0.1 as
  // the only real move.
  for (float s : probe->steps)
    if (s != 0) moves.push_back(s);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_FLOAT_EQ(moves[0], 0.1f);
  EXPECT_EQ(players->firstPos, eng::Vec2(408, 900));
  // Drops the dictionary's reference to the probe before ScreensEnv tears down the world that owns
  // the object.
  players->playerDic.erase(GameType::Tovrin);
}

TEST(MainScreen, TheTopBarShowsSettingsOnTheMainScreenAndNothingDuringARun) {
  ScreensEnv game;
  TopWindow* top = TopWindow::Instance();
  ASSERT_TRUE(game.IsOpen("TopWindow"));
  EXPECT_TRUE(Shown(top->btnSet.get()));
  EXPECT_FALSE(Shown(top->btnClose.get()));
  game.Tap(eng::Vec2(540, 1000));
  ASSERT_EQ(game.State(), GameState::Battle);
  EXPECT_TRUE(game.IsOpen("TopWindow"));
  EXPECT_FALSE(Shown(top->btnSet.get()));
  EXPECT_FALSE(Shown(top->btnClose.get()));
  // Coins gained in the middle of a run must reach the bar at once, without a state change to
  // refresh it.
  CurrencyMgr::Instance().AddCoin(GameType::Tovrin, 42);
  EXPECT_EQ(top->txtCoin->text(), "42");

  game.ctrl->Restart();
  EXPECT_TRUE(Shown(top->btnSet.get()));
  // The skin screen: the bar offers only its close button, which closes it.
  game.Tap(Panel()->btnSkin.get());
  // The state is still Main although the bar now shows other buttons, so the state alone does not
  // decide which ones are visible.
  EXPECT_EQ(game.State(), GameState::Main);
  ASSERT_TRUE(game.IsOpen("SkinWindow"));
  EXPECT_FALSE(Shown(top->btnSet.get()));
  EXPECT_TRUE(Shown(top->btnClose.get()));
  game.Seconds(0.5f);
  game.Tap(top->btnClose.get());
  game.Seconds(0.5f);
  EXPECT_FALSE(game.IsOpen("SkinWindow"));
}

// The settings toggles after the app was closed and started again.
TEST(SettingsScreen, TogglesShowTheSavedSettingsAfterARestart) {
  // Declared before both games, so the folder is removed only after the second one has closed its
  // saves.
  test::TempData data("settings");
  ScreensOptions o;
  o.dataDir = data.str();
  {
    // The inner scope ends this game before the next is built. Its destructor commits and closes
    // the saves, which the second game then opens from the same folder.
    ScreensEnv game(o);
    game.Tap(TopWindow::Instance()->btnSet.get());
    ASSERT_TRUE(game.IsOpen("SettingWindow"));
    SettingWindow* w = SettingWindow::Instance();
    SettingButton& vibrate = *w->buttonList[0];
    EXPECT_EQ(vibrate.txtTitle->text(), "Vibrate");
    EXPECT_EQ(w->buttonList[1]->txtTitle->text(), "Sound");
    game.Seconds(0.3f);  // the open animation
    game.Tap(vibrate.button.get());
    EXPECT_FALSE(SettingsMgr::Instance().OpenVibrate());
    EXPECT_EQ(game.State(), GameState::Main);
    game.Tap(w->btnClose.get());
    game.Seconds(0.3f);
    EXPECT_FALSE(game.IsOpen("SettingWindow"));
  }
  ScreensEnv again(o);
  EXPECT_FALSE(SettingsMgr::Instance().OpenVibrate());
  EXPECT_TRUE(SettingsMgr::Instance().OpenMusic());
  again.Tap(TopWindow::Instance()->btnSet.get());
  again.Seconds(0.3f);  // the knobs slide for 0.25 s
  SettingWindow* w = SettingWindow::Instance();
  SettingButton& vibrate = *w->buttonList[0];
  SettingButton& sound = *w->buttonList[1];
  // Off is the red background with the knob at +22.4, and on is the green one with the knob at
  // -22.4. Vibrate was switched off in the first game and Sound was left alone, so the pair covers
  // both looks.
  EXPECT_EQ(vibrate.button->gameObject().GetComponent<eng::Image>()->color(), test::Hex("FF5454FF"));
  EXPECT_FLOAT_EQ(vibrate.imgToggle->transform().localPosition().x, 22.4f);
  EXPECT_EQ(sound.button->gameObject().GetComponent<eng::Image>()->color(), test::Hex("3CCF3CFF"));
  EXPECT_FLOAT_EQ(sound.imgToggle->transform().localPosition().x, -22.4f);

  // Sound off mutes at once and is saved.
  again.Tap(sound.button.get());
  EXPECT_FALSE(SettingsMgr::Instance().OpenMusic());
  // The fallback is 1, so a setting that was never written would fail this check.
  EXPECT_EQ(eng::Prefs::Global().GetInt("OpenMusic", 1), 0);
}

}  // namespace
