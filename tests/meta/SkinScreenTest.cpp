/*
 * Drives the skin window from the outside: what cells and previews show, buying by a random draw,
 * wearing, the ad button, the sliding strip, opening and closing. Tests build a MetaEnv, arrange
 * ownership and coins, open the window, tap its widgets and compare cells, previews, worn skins
 * and balance. Cell j holds stick 3001 + j, and in the table as shipped a stick's rider has the
 * stick's id plus 100, save for 3003, which has none. Ownership goes through the save, so Own is
 * called before the window opens.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/app/LocalSave.h"
#include "game/app/ToolMgr.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefSkin.h"
#include "game/economy/SkinGroup.h"
#include "game/screens/meta/ScrollProxy.h"
#include "game/screens/meta/SkinWindow.h"
#include "game/screens/play/MainPanel.h"
#include "game/screens/play/TopWindow.h"
#include "tests/meta/MetaEnv.h"

using namespace tovrin;
using namespace tovrin::test;

namespace {

// Dereferences the group unchecked, so it needs a live MetaEnv, whose start-up sets up the
// managers.
SkinGroup& Group() { return *SkinMgr::Instance().GetSkinGroup(GameType::Tovrin); }
int Worn(SkinType t) { return SkinMgr::Instance().GetCurUseSkin(GameType::Tovrin, t); }

// Owns the skins given (as a purchase would have) and rebuilds the groups, as
// a new start of the game reads them.
void Own(const std::vector<int>& ids, int buyCount = -1) {
  // Only the save changes here; without the Init below, the groups would keep the ownership they
  // read earlier.
  for (int id : ids) LocalSave::SetInt(std::to_string(id) + "_SkinUnlock", 1);
  // Unlocking by key does not raise the number of purchases, so it is given apart. A negative
  // count leaves the stored one as it is.
  if (buyCount >= 0) LocalSave::SetInt("3_Item_BuyCount", buyCount);
  SkinMgr::Instance().Init();
}

// Gives the window 15 frames to open. The pointer belongs to the game's window and must not be
// used after game is gone.
SkinWindow* OpenSkins(MetaEnv& game) {
  WindowMgr::Instance().OpenWindow<SkinWindow>();
  game.Seconds(0.25f);
  return SkinWindow::Instance();
}

SkinPanel& Page(SkinWindow* w) { return *w->panelDic.at(SkinType::Item); }
// The index is the skin id minus 3001. A wrong one makes at() throw, negative ones too since they
// turn into huge sizes, so the test fails instead of reading past the list.
SkinView& Cell(SkinWindow* w, int j) { return *Page(w).viewList.at(static_cast<size_t>(j)); }

// The name of the one preview model shown under root/skin ("" for none, "many" for more).
std::string Preview(eng::GameObject* root) {
  if (!root || !root->activeInHierarchy()) return "";
  eng::Transform* skin = root->transform().Find("skin");
  std::string shown;
  // A second active child turns the name into "many", and further ones leave it so. Without a skin
  // child the loop does not run and the result stays empty.
  for (int i = 0; skin && i < skin->childCount(); ++i)
    if (skin->GetChild(i)->gameObject().activeSelf()) shown = shown.empty() ? skin->GetChild(i)->gameObject().name() : "many";
  return shown;
}

// The skin of the cell highlighted now (scaled up), 0 for none.
int Highlighted(SkinWindow* w) {
  // Returns -1 when several cells are scaled up: the first sets its id, the second turns it into
  // -1, and a third keeps it there because -1 is not zero.
  int id = 0;
  for (auto& v : Page(w).viewList)
    if (v->go && v->go->transform().localScale().x > 1.1f) id = id ? -1 : v->skinID;
  return id;
}

}  // namespace

TEST(SkinScreen, ShowsEveryStickWithWhatIsOwnedAndWorn) {
  MetaEnv game;
  SkinWindow* w = OpenSkins(game);
  ASSERT_NE(w, nullptr);
  SkinPanel& page = Page(w);
  ASSERT_EQ(page.viewList.size(), 8u);
  EXPECT_EQ(page.txtTitle->text(), "Item");
  EXPECT_EQ(page.txtCost->text(), "2,000");
  for (int j = 0; j < 8; ++j) {
    SkinView& c = Cell(w, j);
    EXPECT_EQ(c.skinID, 3001 + j);
    // A fresh save owns and wears 3001 alone, so the first cell is the one without a lock and with
    // the selection mark. Locked cells have their model too, but inactive.
    const bool owned = j == 0;
    EXPECT_EQ(Shown(c.txtLock.get()), !owned) << c.skinID;
    EXPECT_EQ(Shown(c.imgSelect.get()), owned) << c.skinID;
    EXPECT_FALSE(Shown(c.imgIcon.get()));
    ASSERT_TRUE(c.model) << "every cell has its stick model";
    EXPECT_EQ(c.model->activeSelf(), owned);
    EXPECT_EQ(static_cast<bool>(c.playerModel), c.skinID != 3003) << "each stick but 3003 brings a rider";
  }
  EXPECT_EQ(Preview(w->wheelModel.get()), "3001");
  EXPECT_EQ(Preview(w->playerModel.get()), "3101");
  ASSERT_EQ(w->pointDic.size(), 1u);
  EXPECT_EQ(w->pointDic.at(SkinType::Item)->color(), ToolMgr::HtmlToColor(SkinWindow::curColor));
  EXPECT_FALSE(Shown(w->imgPoint.get())) << "the dot template stays hidden";
}

struct RefusedBuy {
  double coins;
  bool allOwned;
  const char* price;
};
class RefusedPurchase : public ::testing::TestWithParam<RefusedBuy> {};

TEST_P(RefusedPurchase, SaysNotEnoughCoinAndChargesNothing) {
  MetaEnv game;
  // These seven and 3001, owned from the start, make up the eight sticks; the count of 7 fits as
  // many purchases.
  if (GetParam().allOwned) Own({3002, 3003, 3004, 3005, 3006, 3007, 3008}, 7);
  MetaEnv::SetCoins(GetParam().coins);
  SkinWindow* w = OpenSkins(game);
  EXPECT_EQ(Page(w).txtCost->text(), GetParam().price);
  // Registered once the window is open, so only messages caused by the tap are counted.
  BusLog bus({SendType::UseSkinChange});
  game.Tap(Page(w).btnBuy.get());
  EXPECT_EQ(game.Tip(), "Not enough coin");
  EXPECT_DOUBLE_EQ(MetaEnv::Coins(), GetParam().coins);
  EXPECT_FALSE(Page(w).inRandom);
  EXPECT_EQ(bus.Count(SendType::UseSkinChange), 0);
}

// The first case is one coin short of the opening price; the second has plenty of coins but no
// skin left to draw.
INSTANTIATE_TEST_SUITE_P(Meta, RefusedPurchase,
                         ::testing::Values(RefusedBuy{1999, false, "2,000"}, RefusedBuy{1e6, true, "SellOut"}));

TEST(SkinScreen, APurchaseHighlightsLockedCellsAndRevealsTheSkinWhenTheDrawEnds) {
  MetaOptions o;
  o.coins = 10000;
  MetaEnv game(o);
  SkinWindow* w = OpenSkins(game);
  // The draw is seeded from the clock at the moment of buying.
  const std::vector<int> locked = {3002, 3003, 3004, 3005, 3006, 3007, 3008};
  // Plays the draw in advance. The clock is pinned, so the purchase seeds the generator with the
  // same number, and the same range over the locked ids in the same order gives the same pick. The
  // upper end of the range is excluded, so the index runs from 0 to 6.
  eng::Random::InitState(static_cast<int32_t>(TimeMgr::GetTimeStamp(true)));
  const int expected = locked[static_cast<size_t>(eng::Random::Range(0, 7))];

  // Read before the two taps, so the time checked below includes their four frames, about 0.07 s.
  const double t0 = game.Time();
  game.Tap(Page(w).btnBuy.get());
  ASSERT_TRUE(Page(w).inRandom);
  EXPECT_EQ(Page(w).randomSkinID, expected);
  EXPECT_EQ(Worn(SkinType::Item), expected) << "bought and worn at once";
  EXPECT_DOUBLE_EQ(MetaEnv::Coins(), 8000);
  // The 8000 left would pay for the next skin at 4,000, so only the running draw can hold this tap
  // back.
  game.Tap(Page(w).btnBuy.get());
  EXPECT_DOUBLE_EQ(MetaEnv::Coins(), 8000) << "taps during the draw are ignored";
  EXPECT_EQ(Group().GetBuyCount(SkinType::Item), 1);

  std::set<int> visited;
  int last = 0;
  // The 5 s limit ends the loop if the draw never does, and the check of the time taken then
  // fails.
  while (Page(w).inRandom && game.Time() - t0 < 5) {
    EXPECT_EQ(Preview(w->wheelModel.get()), "3001") << "the preview waits for the end of the draw";
    EXPECT_FALSE(Cell(w, Page(w).randomSkinID - 3001).model->activeSelf()) << "the cell is not revealed yet";
    int h = Highlighted(w);
    ASSERT_NE(h, -1) << "one cell at a time";
    ASSERT_NE(h, 3001) << "an owned skin is never highlighted";
    // Zero means no cell is scaled up in this frame; last keeps the latest one that was.
    if (h) {
      visited.insert(h);
      last = h;
    }
    game.Frames(1);
  }
  const double took = game.Time() - t0;
  EXPECT_GT(took, 2.4);
  EXPECT_LT(took, 2.9);
  EXPECT_EQ(last, expected) << "the last step lands on the bought skin";
  EXPECT_GT(visited.size(), 1u);

  EXPECT_EQ(Preview(w->wheelModel.get()), std::to_string(expected));
  // 3003 has no rider, so there is no rider model to compare.
  if (expected != 3003) {
    EXPECT_EQ(Preview(w->playerModel.get()), std::to_string(expected + 100));
  }
  SkinView& bought = Cell(w, expected - 3001);
  EXPECT_TRUE(bought.model->activeSelf());
  EXPECT_FALSE(Shown(bought.txtLock.get()));
  EXPECT_TRUE(Shown(bought.imgSelect.get()));
  EXPECT_FALSE(Shown(Cell(w, 0).imgSelect.get()));
  EXPECT_EQ(Highlighted(w), 0);
  EXPECT_EQ(Page(w).txtCost->text(), "4,000");
}

TEST(SkinScreen, TheFourthPurchaseCosts8000) {
  MetaOptions o;
  o.coins = 100000;
  MetaEnv game(o);
  SkinWindow* w = OpenSkins(game);
  // Each purchase adds 2,000 to the price: after three it is 4 * 2,000 = 8,000. The four come to
  // 20,000, well within the coins given.
  const char* prices[] = {"2,000", "4,000", "6,000", "8,000"};
  double spent[4];
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Page(w).txtCost->text(), prices[i]);
    const double before = MetaEnv::Coins();
    game.Tap(Page(w).btnBuy.get());
    spent[i] = before - MetaEnv::Coins();
    // The coins go at the tap, so they are read before this wait. Three seconds outlast the draw,
    // which takes under 2.9, so the next tap is not ignored.
    game.Seconds(3);
    ASSERT_FALSE(Page(w).inRandom);
  }
  EXPECT_DOUBLE_EQ(spent[3], 8000);
  EXPECT_EQ(Page(w).txtCost->text(), "10,000");
  int owned = 0;
  for (auto& v : Page(w).viewList) owned += v->IsUnlock();
  // 3001 from the start and the four bought.
  EXPECT_EQ(owned, 5);
}

TEST(SkinScreen, ALockedCellDoesNothingAndAnOwnedOneIsWornAtOnce) {
  MetaEnv game;
  Own({3004});
  SkinWindow* w = OpenSkins(game);
  BusLog bus({SendType::UseSkinChange});
  // Cell 1 is 3002, still locked; cell 3 further down is 3004, the one given above.
  game.Tap(Cell(w, 1).go.get());
  EXPECT_EQ(bus.Count(SendType::UseSkinChange), 0);
  EXPECT_EQ(Worn(SkinType::Item), 3001);

  game.Tap(Cell(w, 3).go.get());
  EXPECT_EQ(Worn(SkinType::Item), 3004);
  EXPECT_EQ(Worn(SkinType::Player), 3104) << "the stick brings its rider";
  EXPECT_TRUE(Shown(Cell(w, 3).imgSelect.get()));
  EXPECT_FALSE(Shown(Cell(w, 0).imgSelect.get()));
  EXPECT_EQ(Preview(w->wheelModel.get()), "3004");
  EXPECT_EQ(Preview(w->playerModel.get()), "3104");
}

TEST(SkinScreen, Stick3003RidesAloneInThePreviewAndInItsCell) {
  MetaEnv game;
  // A table where 3003 names a rider after all: the cell still shows none.
  D2TableMgr::LoadByTable(RefSkin::cacheMap(),
                          D2TableMgr::LoadTableByText("skin", "d\nSkinId\tSkinType\tUnLockType\tOtherID\n3003\tItem\tGold\t3102\n", 2, 3));
  // Comes after the row was changed, so the groups are rebuilt with it, and unlocks 3003 so that
  // its cell can be worn.
  Own({3003});
  SkinWindow* w = OpenSkins(game);
  game.Tap(Cell(w, 2).go.get());
  EXPECT_EQ(Worn(SkinType::Item), 3003);
  EXPECT_EQ(Preview(w->wheelModel.get()), "3003");
  EXPECT_FALSE(Shown(w->playerModel.get())) << "no rider in the preview";
  SkinView& cell = Cell(w, 2);
  EXPECT_TRUE(cell.model->activeSelf());
  // With the changed row the cell does get a rider model, where the shipped row leaves it empty.
  // The point is that the model stays inactive.
  ASSERT_TRUE(cell.playerModel);
  EXPECT_FALSE(cell.playerModel->activeSelf()) << "no rider in the cell";

  game.Tap(Cell(w, 0).go.get());
  EXPECT_TRUE(Shown(w->playerModel.get())) << "the rider is back with another stick";
  // Put the shipped row back for the tests that follow in this process.
  D2TableMgr::LoadByTable(RefSkin::cacheMap(),
                          D2TableMgr::LoadTableByText("skin", "d\nSkinId\tSkinType\tUnLockType\tOtherID\n3003\tItem\tGold\t0\n", 2, 3));
}

// The parameter is both the setting and the visibility expected from it.
class AdButton : public ::testing::TestWithParam<bool> {};

TEST_P(AdButton, ShowsOnlyWhenAdsAreEnabled) {
  MetaOptions o;
  o.adEnable = GetParam();
  MetaEnv game(o);
  SkinWindow* w = OpenSkins(game);
  EXPECT_EQ(Shown(Page(w).btnAd.get()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Meta, AdButton, ::testing::Bool());

TEST(SkinScreen, AVideoPays2000Coins) {
  MetaOptions o;
  o.startKit = true;
  MetaEnv game(o);
  SkinWindow* w = OpenSkins(game);
  const double before = MetaEnv::Coins();
  game.Tap(Page(w).btnAd.get());
  // The video plays for 0.5 s, so by 0.8 s it has ended and paid.
  game.Seconds(0.8f);
  EXPECT_DOUBLE_EQ(MetaEnv::Coins() - before, 2000);
}

TEST(SkinScreen, ADraggedStripSnapsBackToItsPage) {
  MetaEnv game;
  SkinWindow* w = OpenSkins(game);
  eng::ScrollRect* scroll = w->scroll->Scroll();
  ASSERT_NE(scroll, nullptr);
  const eng::Vec2 from = MetaEnv::CentreOf(Page(w).txtTitle->gameObject());
  eng::Input::PointerPress(from);
  game.Frames(1);
  // Moves 30 pixels left a frame, 300 in the end. Done by hand and not with MetaEnv::Drag, because
  // the strip is checked while the pointer is still down.
  for (int i = 1; i <= 10; ++i) {
    eng::Input::PointerMove(from + eng::Vec2(-30.0f * static_cast<float>(i), 0));
    game.Frames(1);
  }
  EXPECT_LT(w->panel->anchoredPosition().x, -50) << "the strip follows the finger";
  eng::Input::PointerRelease(from + eng::Vec2(-300, 0));
  game.Frames(1);
  EXPECT_FALSE(scroll->enabled()) << "no scrolling while the strip snaps";
  EXPECT_EQ(w->curTypePage, SkinType::Item);
  // These 18 frames have to be enough for the strip to return to 0 and for scrolling to come back
  // on.
  game.Seconds(0.3f);
  EXPECT_NEAR(w->panel->anchoredPosition().x, 0, 0.5f);
  EXPECT_TRUE(scroll->enabled());
}

TEST(SkinScreen, OpensFromTheMainScreenAndClosesBackToIt) {
  MetaEnv game;
  // Start-up has already brought the main screen up, so its panel is looked up without opening
  // anything.
  auto* main = game.env->world->FindObjectOfType<MainPanel>();
  ASSERT_NE(main, nullptr);
  game.Tap(main->btnSkin.get());
  ASSERT_TRUE(game.IsOpen("SkinWindow"));
  game.Seconds(0.25f);
  // One top bar serves both screens: over the skins it offers close in place of settings, and it
  // swaps them back afterwards, so the pointer is kept across the close.
  TopWindow* top = TopWindow::Instance();
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(Shown(top->btnSet.get()));
  game.Tap(top->btnClose.get());
  game.Seconds(0.3f);
  EXPECT_FALSE(game.IsOpen("SkinWindow"));
  EXPECT_TRUE(game.IsOpen("MainWindow"));
  EXPECT_TRUE(Shown(top->btnSet.get()));
  EXPECT_FALSE(Shown(top->btnClose.get()));
  EXPECT_EQ(game.State(), GameState::Main) << "looking at skins starts no run";
}

TEST(SkinScreen, ClosingDuringTheDrawCancelsItButKeepsTheSkin) {
  MetaOptions o;
  o.coins = 5000;
  MetaEnv game(o);
  SkinWindow* w = OpenSkins(game);
  game.Tap(Page(w).btnBuy.get());
  // Read while the draw runs, since closing drops it.
  const int bought = Page(w).randomSkinID;
  // The draw takes over 2.4 s, so closing after 0.6 s falls in the middle of it.
  game.Seconds(0.6f);
  WindowMgr::Instance().CloseWindow<SkinWindow>();
  game.Seconds(0.3f);
  WindowMgr::Instance().OpenWindow<SkinWindow>();
  // The checks below go on using w from the first opening, so reopening has to bring back the same
  // window object.
  game.Frames(1);
  EXPECT_FALSE(Page(w).inRandom);
  EXPECT_EQ(Preview(w->wheelModel.get()), std::to_string(bought));
  EXPECT_TRUE(Cell(w, bought - 3001).model->activeSelf());
  // 5000 less the first price of 2,000: closing neither refunds nor charges again.
  EXPECT_DOUBLE_EQ(MetaEnv::Coins(), 3000);
}
