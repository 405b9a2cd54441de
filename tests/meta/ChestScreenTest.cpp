/*
 * Plays the chest screen with real taps and checks the window, the message bus and the wallet. A
 * tap on a closed chest sends TryOpenChest while a key is left; LevelRewardMgr spends the key and
 * answers with OpenChest, on which the chest shows its gold and its coins fly off. Keys, the count
 * of opened chests and the doubling live in LevelRewardMgr, not in the window, so a turn must be
 * granted before the window opens. Coins reach the wallet seconds later, so the balance checks
 * depend on when they are read.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/app/ToolMgr.h"
#include "game/economy/LevelRewardMgr.h"
#include "game/screens/meta/ChestWindow.h"
#include "game/screens/play/End_Tovrin.h"
#include "tests/meta/MetaEnv.h"

using namespace tovrin;
using namespace tovrin::test;

namespace {

LevelRewardMgr& Rewards() { return LevelRewardMgr::Instance(); }

// A turn of three keys with the chest screen up and its open animation done.
ChestWindow* OpenTurn(MetaEnv& game) {
  // The argument says whether the turn pays double; false grants three plain keys. They are
  // granted first so that the window finds them when it opens.
  Send::SendMsg(SendType::AddChestKey, Objs{false});
  WindowMgr::Instance().OpenWindow<ChestWindow>();
  game.Seconds(0.3f);
  return ChestWindow::Instance();
}

// The views are reused from one opening to the next, so a reference to one shows the new chest
// after the window is reopened. A bad id throws instead of reading past the end.
ChestItemView& Chest(ChestWindow* w, int id) { return *w->itemProxyList.at(static_cast<size_t>(id)); }

void TapChest(MetaEnv& game, ChestWindow* w, int id) { game.Tap(Chest(w, id).itemGO.get()); }

// What RefreshKey shows, in one line for readable failures.
std::string Offer(ChestWindow* w) {
  // The words come in this fixed order and each ends in a space, so an expected string needs its
  // trailing space too.
  std::string s;
  s += Shown(w->keyRT.get()) ? "keys " : "";
  s += Shown(w->txtTip.get()) ? "tip " : "";
  s += Shown(w->btnAD.get()) ? "video " : "";
  s += Shown(w->btnADClose.get()) ? "decline " : "";
  s += Shown(w->btnClose.get()) ? "close " : "";
  return s;
}

int BrightKeys(ChestWindow* w) {
  int n = 0;
  // A missing key counts as 0, and a spent key differs from a bright one only by its colour.
  for (auto& k : w->chestKeyList) n += k && k->color() == ToolMgr::HtmlToColor(ChestWindow::colorShowKey);
  return n;
}

}  // namespace

TEST(ChestScreen, NineClosedChestsAndThreeKeysOnEveryOpening) {
  MetaEnv game;
  ChestWindow* w = OpenTurn(game);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->itemProxyList.size(), 9u);
  ASSERT_EQ(w->chestKeyList.size(), 3u);
  EXPECT_FALSE(Shown(w->chestGO.get())) << "the chest template stays hidden";
  EXPECT_FALSE(Shown(w->imgKey.get())) << "the key template stays hidden";
  for (int id = 0; id < 9; ++id) {
    ChestItemView& c = Chest(w, id);
    EXPECT_EQ(c.ID(), id);
    EXPECT_GE(c.goldNum, 8);
    EXPECT_LE(c.goldNum, 44);
    EXPECT_TRUE(Shown(c.itemGO.get()));
    EXPECT_FALSE(c.isOpen);
    // The bare number, without "x2", because this turn is not doubled.
    EXPECT_EQ(c.txtGold->text(), std::to_string(c.goldNum));
  }
  EXPECT_EQ(BrightKeys(w), 3);
  EXPECT_EQ(Offer(w), "keys ");
}

TEST(ChestScreen, ThreeKeysOpenThreeChestsAndAFourthTapDoesNothing) {
  MetaEnv game;
  ChestWindow* w = OpenTurn(game);
  BusLog bus({SendType::TryOpenChest, SendType::OpenChest});
  TapChest(game, w, 0);
  EXPECT_TRUE(Chest(w, 0).isOpen);
  EXPECT_EQ(BrightKeys(w), 2);
  // An opened chest cannot be opened again.
  TapChest(game, w, 0);
  // The count stays at the 1 from the first tap, so an opened chest does not even ask.
  EXPECT_EQ(bus.Count(SendType::TryOpenChest), 1);
  TapChest(game, w, 4);
  TapChest(game, w, 8);
  EXPECT_EQ(bus.Count(SendType::OpenChest), 3);
  EXPECT_EQ(BrightKeys(w), 0);
  EXPECT_EQ(Offer(w), "tip video decline close ");

  TapChest(game, w, 5);
  EXPECT_EQ(bus.Count(SendType::TryOpenChest), 3) << "no key, no try";
  EXPECT_FALSE(Chest(w, 5).isOpen);
  // The chest must stay tappable, or it could not be opened after a refill.
  EXPECT_TRUE(Chest(w, 5).btnChest->interactable());
  EXPECT_EQ(Rewards().OpenChestCount(), 3);
}

TEST(ChestScreen, OpenedChestsStopBouncingAndShowTheirCoins) {
  MetaEnv game;
  ChestWindow* w = OpenTurn(game);
  TapChest(game, w, 2);
  // The animator needs a frame to move into its new state.
  game.Frames(1);
  eng::Animator* opened = Chest(w, 2).animatorChest.get();
  eng::Animator* closed = Chest(w, 3).animatorChest.get();
  ASSERT_TRUE(opened && closed);
  EXPECT_TRUE(opened->IsInState("Open"));
  EXPECT_TRUE(Shown(Chest(w, 2).imgGoldGO.get()));
  EXPECT_FALSE(Shown(Chest(w, 3).imgGoldGO.get()));
  int springs = 0, openSprings = 0;
  // Seeded with the present state so that a bounce already under way is not counted as a new one.
  bool wasSpring = closed->IsInState("Spring");
  for (int f = 0; f < 5 * 60; ++f) {
    game.Frames(1);
    // Adds 1 only on the frame the state is entered, so it counts bounces, not frames. With one
    // every two seconds, the 300 frames, or five seconds, hold two.
    springs += closed->IsInState("Spring") && !wasSpring;
    wasSpring = closed->IsInState("Spring");
    // Counts the frames spent outside "Open", so 0 proves that the opened chest never left it.
    openSprings += !opened->IsInState("Open");
  }
  EXPECT_EQ(springs, 2) << "a closed chest bounces every two seconds";
  EXPECT_EQ(openSprings, 0);
}

TEST(ChestScreen, AVideoRefillsTheKeysAndTheNextChestPaysDouble) {
  MetaOptions o;
  // Without the kit no video gets ready, and the offer would only show a tip.
  o.startKit = true;
  MetaEnv game(o);
  ChestWindow* w = OpenTurn(game);
  for (int id : {0, 1, 2}) TapChest(game, w, id);
  // These coins must be in the wallet before the balance is read below, or they would be counted
  // with the doubled chest.
  game.Seconds(4);  // the first three chests' coins land
  ASSERT_TRUE(Shown(w->btnAD.get()));
  game.Tap(w->btnAD.get());
  game.Seconds(0.8f);  // the video plays 0.5 s and pays 0.1 s later
  EXPECT_EQ(Rewards().KeyCount(), 3);
  EXPECT_TRUE(Rewards().IsDouble());
  EXPECT_EQ(BrightKeys(w), 3);
  EXPECT_EQ(Offer(w), "keys ");

  // Replaces the random amount with a known one, so the doubled pay is exactly 2 * 20 = 40.
  Chest(w, 3).SetData(20);
  const double before = MetaEnv::Coins();
  TapChest(game, w, 3);
  EXPECT_EQ(Chest(w, 3).txtGold->text(), "20x2");
  game.Seconds(0.9f);
  EXPECT_DOUBLE_EQ(MetaEnv::Coins(), before) << "the coins leave the chest after a second";
  game.Seconds(4);
  EXPECT_DOUBLE_EQ(MetaEnv::Coins() - before, 40);
}

TEST(ChestScreen, WithoutAReadyVideoTheOfferSaysSoAndGivesNothing) {
  MetaEnv game;  // the ad kit never started: no video
  ChestWindow* w = OpenTurn(game);
  for (int id : {0, 1, 2}) TapChest(game, w, id);
  game.Tap(w->btnAD.get());
  EXPECT_EQ(game.Tip(), "Not ad ready");
  game.Seconds(1);
  EXPECT_EQ(Rewards().KeyCount(), 0);
  EXPECT_TRUE(game.IsOpen("ChestWindow"));
}

TEST(ChestScreen, AfterTheNinthChestOnlyTheCloseButtonShows) {
  MetaEnv game;
  ChestWindow* w = OpenTurn(game);
  for (int id = 0; id < 9; ++id) {
    // The keys run out after chests 2 and 5, so two refills are needed: 3 + 3 + 3 = 9. The message
    // is sent directly, which spares the test the videos.
    if (id == 3 || id == 6) Send::SendMsg(SendType::AddChestKey, Objs{true});
    TapChest(game, w, id);
    ASSERT_TRUE(Chest(w, id).isOpen) << id;
  }
  EXPECT_TRUE(Rewards().IsOpenAllChest());
  // The key row stays as it was, every key spent; of the buttons only close remains.
  EXPECT_EQ(Offer(w), "keys close ");
  EXPECT_EQ(BrightKeys(w), 0);
}

// The counts are multiples of three, so the last tap spends the last key and brings up the
// buttons. After nine chests no decline button is left, so that pair is not listed.
struct LeaveCase {
  int opened;
  const char* button;  // "decline" or "close"
};
class LeavingTheChestScreen : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingTheChestScreen, ReturnsToTheMainScreenAndStillPaysTheCoins) {
  MetaOptions o;
  // A win on every fifth level grants the turn, so the end screen offers the chest without a
  // message from the test.
  o.level = 5;
  MetaEnv game(o);
  GameStateMgr::Instance().SwitchState(GameState::Battle);
  game.ctrl->GameOver(true, 1);
  game.Seconds(3.5f);  // the end screen is up and its buttons have popped in
  auto* end = game.env->world->FindObjectOfType<End_Tovrin>();
  ASSERT_NE(end, nullptr);
  game.Tap(end->btnChest.get());
  ASSERT_TRUE(game.IsOpen("ChestWindow"));
  game.Seconds(0.3f);
  ChestWindow* w = ChestWindow::Instance();

  int gold = 0;
  for (int id = 0; id < GetParam().opened; ++id) {
    // Refilled with false to keep the turn undoubled; otherwise the sum of goldNum would not be
    // what the wallet gets.
    if (id == 3 || id == 6) Send::SendMsg(SendType::AddChestKey, Objs{false});
    gold += Chest(w, id).goldNum;
    TapChest(game, w, id);
  }
  // Read before the chests' coins have landed, so the whole sum must still arrive after the screen
  // is left.
  const double before = MetaEnv::Coins();
  BusLog bus({SendType::TotalReset, SendType::CloseChest});
  // The std::string makes this compare the text; two const char pointers would compare addresses.
  game.Tap(std::string(GetParam().button) == "close" ? w->btnClose.get() : w->btnADClose.get());

  EXPECT_FALSE(game.IsOpen("ChestWindow"));
  EXPECT_EQ(game.State(), GameState::Main);
  EXPECT_TRUE(game.IsOpen("MainWindow"));
  EXPECT_EQ(bus.order.front(), SendType::TotalReset) << "the game is reset before the turn ends";
  EXPECT_EQ(bus.Count(SendType::CloseChest), 1);
  EXPECT_EQ(Rewards().OpenChestCount(), 0);
  EXPECT_EQ(Rewards().RewardProgress(), 0);
  // The win moved level 5 on to 6, and the reset on leaving must not undo that.
  EXPECT_EQ(GradeMgr::Instance().GetLv(GameType::Tovrin), 6);
  game.Seconds(5);
  EXPECT_DOUBLE_EQ(MetaEnv::Coins() - before, gold) << "coins in flight land after leaving";
}

INSTANTIATE_TEST_SUITE_P(Meta, LeavingTheChestScreen,
                         ::testing::Values(LeaveCase{3, "decline"}, LeaveCase{3, "close"}, LeaveCase{9, "close"}));

TEST(ChestScreen, ReopeningDrawsNewChests) {
  MetaEnv game;
  ChestWindow* w = OpenTurn(game);
  std::vector<int> first;
  for (int id = 0; id < 9; ++id) first.push_back(Chest(w, id).goldNum);
  TapChest(game, w, 1);
  WindowMgr::Instance().CloseWindow<ChestWindow>();
  game.Seconds(0.5f);
  // Closing hides the copies but keeps them, so the next opening can fill them again.
  EXPECT_FALSE(Shown(Chest(w, 0).itemGO.get()));
  WindowMgr::Instance().OpenWindow<ChestWindow>();
  game.Seconds(0.3f);
  std::vector<int> second;
  for (int id = 0; id < 9; ++id) second.push_back(Chest(w, id).goldNum);
  // All nine amounts are compared together, since a single chest may draw the same number twice.
  EXPECT_NE(first, second);
  EXPECT_EQ(w->itemProxyList.size(), 9u) << "the copies are reused";
  // Chest 1 was opened last time, so this shows that a reused copy loses its opened state and its
  // button works again.
  EXPECT_FALSE(Chest(w, 1).isOpen);
  EXPECT_TRUE(Chest(w, 1).btnChest->interactable());
}
