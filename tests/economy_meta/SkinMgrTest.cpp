/*
 * Exercises owning, wearing and buying skins through SkinMgr and the SkinGroup of one game type.
 * Skins must be loaded before SkinMgr::Init, which sorts the rows into groups, unlocks the free
 * ones and puts one on. From there a purchase checks the price, draws a locked skin, charges the
 * wallet, unlocks the skin and wears it. The tests compare the group's answers with the save, the
 * wallet and the messages on the bus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "game/app/LocalSave.h"
#include "game/economy/SkinMgr.h"
#include "tests/economy_meta/EconomyEnv.h"

using namespace tovrin;
using test::EconomyEnv;

namespace {

// Five stick skins (the first free, with its rider) and their riders.
const char* kFiveSticks =
    "3001\tItem\tNone\t3101\n"
    "3002\tItem\tGold\t3102\n"
    "3003\tItem\tGold\t0\n"
    "3004\tItem\tGold\t3104\n"
    "3005\tItem\tGold\t3105\n"
    "3101\tPlayer\tGold\t0\n"
    "3102\tPlayer\tGold\t0\n"
    "3104\tPlayer\tGold\t0\n"
    "3105\tPlayer\tGold\t0\n";

// Skins returns a pointer that is dereferenced unchecked here, so the loaded table must hold at
// least one skin of this type. An id that is not in the list counts as not owned.
bool Owned(SkinType type, int id) {
  for (const SkinInfo& s : *SkinMgr::Instance().GetSkinGroup(GameType::Tovrin)->Skins(type))
    if (s.SkinId() == id) return s.IsUnlock();
  return false;
}

TEST(SkinMgr, FirstStartOwnsAndWearsTheFreeStickAndWearsItsRider) {
  EconomyEnv env;
  EconomyEnv::LoadSkins(kFiveSticks);
  test::BusSpy bus({SendType::UseSkinChange});
  SkinMgr::Instance().Init();
  EXPECT_EQ(SkinMgr::Instance().GetCurUseSkin(GameType::Tovrin, SkinType::Item), 3001);
  // Rider 3101 comes from the OtherID column of stick 3001, not from an unlock of its own.
  EXPECT_EQ(SkinMgr::Instance().GetCurUseSkin(GameType::Tovrin, SkinType::Player), 3101);
  EXPECT_EQ(LocalSave::GetInt("3_Item_UseSkin", 0), 3001);
  EXPECT_EQ(LocalSave::GetInt("3_Player_UseSkin", 0), 3101);
  EXPECT_TRUE(Owned(SkinType::Item, 3001));
  EXPECT_EQ(LocalSave::GetInt("3001_SkinUnlock", 0), 1);
  EXPECT_FALSE(Owned(SkinType::Player, 3101));  // worn with its stick, not owned
  // Stick and rider both changed, yet one message is sent, and it names the stick.
  ASSERT_EQ(bus.Count(SendType::UseSkinChange), 1u);
  const Objs& o = bus.Of(SendType::UseSkinChange)[0];
  EXPECT_EQ(Arg<GameType>(o, 0), GameType::Tovrin);
  EXPECT_EQ(Arg<SkinType>(o, 1, SkinType::Player), SkinType::Item);
  EXPECT_EQ(Arg<int>(o, 2), 3001);
  EXPECT_EQ(SkinMgr::Instance().GetCurUseSkin(GameType::None, SkinType::Item), 0);
  // 7 is not a game type, so there is no group at all, whereas None has a group that wears
  // nothing.
  EXPECT_EQ(SkinMgr::Instance().GetSkinGroup(static_cast<GameType>(7)), nullptr);
}

TEST(SkinMgr, BuyingEveryLockedStickThenTheShopIsDone) {
  EconomyEnv env;
  EconomyEnv::LoadSkins(kFiveSticks);
  SkinMgr::Instance().Init();
  SkinGroup& g = *SkinMgr::Instance().GetSkinGroup(GameType::Tovrin);
  EconomyEnv::SetWallet(100000);
  eng::Random::InitState(12345);

  std::set<int> drawn;
  double wallet = 100000;
  for (int i = 0; i < 4; ++i) {
    // The price rises by 2000 with each purchase: 2000, 4000, 6000, 8000.
    const int price = 2000 + 2000 * i;
    EXPECT_EQ(g.GetCost(SkinType::Item), price);
    ASSERT_TRUE(g.CanBuy(SkinType::Item));
    EXPECT_FALSE(g.IsMax(SkinType::Item));
    // A new spy for each round, so the counts below cover a single purchase.
    test::BusSpy bus({SendType::UseSkinChange, SendType::GoldChange});
    int id = g.RandomBuy(SkinType::Item);
    wallet -= price;
    EXPECT_EQ(EconomyEnv::Wallet(), wallet);
    EXPECT_EQ(bus.Count(SendType::GoldChange), 1u);
    ASSERT_EQ(bus.Count(SendType::UseSkinChange), 1u);
    EXPECT_EQ(Arg<int>(bus.Of(SendType::UseSkinChange)[0], 2), id);
    // insert reports false for an id already in the set, which would mean the same skin was drawn
    // twice.
    EXPECT_TRUE(drawn.insert(id).second) << "drew an owned skin " << id;
    EXPECT_NE(id, 3001);
    EXPECT_TRUE(Owned(SkinType::Item, id));
    EXPECT_EQ(g.GetUseSkin(SkinType::Item), id);
    EXPECT_EQ(g.GetBuyCount(SkinType::Item), i + 1);
  }
  EXPECT_EQ(wallet, 100000 - 2000 - 4000 - 6000 - 8000);
  // The limit is the number of skins less one: five sticks allow four purchases, which matches the
  // one free stick.
  EXPECT_TRUE(g.IsMax(SkinType::Item));
  EXPECT_FALSE(g.CanBuy(SkinType::Item));  // coins enough, nothing left
  EXPECT_EQ(LocalSave::GetInt("3_Item_BuyCount", 0), 4);
}

TEST(SkinMgr, TheDrawFollowsTheSharedGenerator) {
  std::vector<int> runs;
  for (int k = 0; k < 2; ++k) {
    EconomyEnv env;
    EconomyEnv::LoadSkins(kFiveSticks);
    SkinMgr::Instance().Init();
    EconomyEnv::SetWallet(100000);
    // Seeded after the setup, so anything drawn while loading cannot shift the sequence.
    eng::Random::InitState(99);
    SkinGroup& g = *SkinMgr::Instance().GetSkinGroup(GameType::Tovrin);
    for (int i = 0; i < 4; ++i) runs.push_back(g.RandomBuy(SkinType::Item));
  }
  // The first four ids are from the first run and the last four from the second; the same seed
  // must give the same order.
  EXPECT_TRUE(std::equal(runs.begin(), runs.begin() + 4, runs.begin() + 4));
}

TEST(SkinMgr, WearingAPartnerlessSkinLeavesTheRiderAlone) {
  EconomyEnv env;
  EconomyEnv::LoadSkins(kFiveSticks);
  SkinMgr::Instance().Init();
  SkinGroup& g = *SkinMgr::Instance().GetSkinGroup(GameType::Tovrin);
  // Unlock also wears the skin. 3003 has 0 as its OtherID, so rider 3101 from the first stick
  // stays on.
  g.Unlock(SkinType::Item, 3003);
  EXPECT_EQ(g.GetUseSkin(SkinType::Item), 3003);
  EXPECT_EQ(g.GetUseSkin(SkinType::Player), 3101);
  // Going back to 3001 asks for its partner 3101 again, which is already worn.
  SkinMgr::Instance().UseSkin(GameType::Tovrin, SkinType::Item, 3001);
  EXPECT_EQ(g.GetUseSkin(SkinType::Player), 3101);
  g.Unlock(SkinType::Item, 3004);  // a skin with its rider brings it
  EXPECT_EQ(g.GetUseSkin(SkinType::Player), 3104);

  test::BusSpy bus({SendType::UseSkinChange});
  g.Unlock(SkinType::Item, 9999);  // no such skin: nothing
  EXPECT_EQ(bus.Count(SendType::UseSkinChange), 0u);
  EXPECT_EQ(g.GetUseSkin(SkinType::Item), 3004);
}

TEST(SkinMgr, AMissingPartnerIsReportedAndNothingElseChanges) {
  EconomyEnv env;
  EconomyEnv::LoadSkins("3001\tItem\tNone\t3999\n3101\tPlayer\tGold\t0\n");
  SkinMgr::Instance().Init();
  EXPECT_TRUE(env.logs.Has(eng::log::Level::Error, "error RefSkin key:3999"));
  EXPECT_EQ(SkinMgr::Instance().GetCurUseSkin(GameType::Tovrin, SkinType::Item), 3001);
  // 3101 is in the table but no stick names it, so no rider is worn and the id stays 0. The stick
  // itself is still put on.
  EXPECT_EQ(SkinMgr::Instance().GetCurUseSkin(GameType::Tovrin, SkinType::Player), 0);
}

TEST(SkinMgr, ABuyWithNothingLockedLeftTakesNoCoins) {
  EconomyEnv env;
  // Two of three sticks are free, so one purchase owns them all while the
  // count limit (skins - 1) still allows a second.
  EconomyEnv::LoadSkins("3001\tItem\tNone\t0\n3002\tItem\tNone\t0\n3003\tItem\tGold\t0\n");
  SkinMgr::Instance().Init();
  SkinGroup& g = *SkinMgr::Instance().GetSkinGroup(GameType::Tovrin);
  EXPECT_EQ(g.GetUseSkin(SkinType::Item), 3002);  // the last free one stays worn
  EconomyEnv::SetWallet(10000);
  EXPECT_EQ(g.RandomBuy(SkinType::Item), 3003);
  EXPECT_EQ(EconomyEnv::Wallet(), 8000);
  // One purchase is below the limit of 3 - 1 = 2 and 8000 covers the price of 4000, so CanBuy says
  // yes although no locked skin remains.
  ASSERT_TRUE(g.CanBuy(SkinType::Item));

  test::BusSpy bus({SendType::UseSkinChange, SendType::GoldChange});
  // The draw has to come before the charge: with nothing to draw, 0 is returned and wallet, count
  // and worn skin keep their values.
  EXPECT_EQ(g.RandomBuy(SkinType::Item), 0);
  EXPECT_EQ(EconomyEnv::Wallet(), 8000);
  EXPECT_EQ(g.GetBuyCount(SkinType::Item), 1);
  EXPECT_EQ(g.GetUseSkin(SkinType::Item), 3003);
  EXPECT_EQ(bus.Count(SendType::UseSkinChange), 0u);
  EXPECT_EQ(bus.Count(SendType::GoldChange), 0u);
  EXPECT_TRUE(env.logs.Contains(eng::log::Level::Warning, "RandomBuy"));

  // A kind without skins has nothing to draw either.
  EXPECT_EQ(g.RandomBuy(SkinType::Player), 0);
  EXPECT_EQ(EconomyEnv::Wallet(), 8000);
}

TEST(SkinMgr, OwnershipAndTheWornSkinSurviveARestart) {
  EconomyEnv env;
  EconomyEnv::LoadSkins(kFiveSticks);
  SkinMgr::Instance().Init();
  // Exactly the first price, so the purchase also shows that an equal balance is enough.
  EconomyEnv::SetWallet(2000);
  eng::Random::InitState(5);
  int id = SkinMgr::Instance().GetSkinGroup(GameType::Tovrin)->RandomBuy(SkinType::Item);
  ASSERT_NE(id, 0);

  // A new process: singletons and the table cache go, the store stays.
  SingletonRegistry::ResetAll();
  // The table has to be back before SkinMgr::Init, which builds its groups from it.
  EconomyEnv::LoadSkins(kFiveSticks);
  CurrencyMgr::Instance().Init();
  SkinMgr::Instance().Init();
  EXPECT_EQ(SkinMgr::Instance().GetCurUseSkin(GameType::Tovrin, SkinType::Item), id);
  EXPECT_TRUE(Owned(SkinType::Item, id));
  EXPECT_TRUE(Owned(SkinType::Item, 3001));
  EXPECT_EQ(SkinMgr::Instance().GetSkinGroup(GameType::Tovrin)->GetBuyCount(SkinType::Item), 1);
  // The price follows from the saved count: 2000 + 2000 * 1 = 4000.
  EXPECT_EQ(SkinMgr::Instance().GetSkinGroup(GameType::Tovrin)->GetCost(SkinType::Item), 4000);
}

TEST(SkinMgr, RowsOfNoGameTypeAreLeftOut) {
  EconomyEnv env;
  // The thousands of an id choose the group: 3001 goes to Tovrin, 7001 matches no game type and is
  // dropped, and 12 goes to None.
  EconomyEnv::LoadSkins("3001\tItem\tNone\t0\n7001\tItem\tNone\t0\n12\tItem\tGold\t0\n");
  SkinMgr::Instance().Init();
  EXPECT_EQ(SkinMgr::Instance().GetSkinGroup(GameType::Tovrin)->Skins(SkinType::Item)->size(), 1u);
  // Ids under 1000 belong to the group of None.
  const auto* none = SkinMgr::Instance().GetSkinGroup(GameType::None)->Skins(SkinType::Item);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->size(), 1u);
  // The free skin 7001 must not displace 3001 as the worn one.
  EXPECT_EQ(SkinMgr::Instance().GetCurUseSkin(GameType::Tovrin, SkinType::Item), 3001);
}

}  // namespace
