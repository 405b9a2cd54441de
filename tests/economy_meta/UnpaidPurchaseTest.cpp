#include <gtest/gtest.h>

#include "game/app/LocalSave.h"
#include "game/economy/SkinMgr.h"
#include "game/economy/TovrinMgr.h"
#include "tests/economy_meta/EconomyEnv.h"

using namespace tovrin;
using test::EconomyEnv;

namespace {

// A wallet held in the unbalanced form 5,000,000 with 0 units: the
// affordability test (which aligns units) passes for prices of more units,
// and the charge (which does not) is refused.
void HoldUnbalancedWallet() {
  BigNumber unbalanced("scratch", 5000000);  // a suffixed number reads as it stands
  auto* coin = const_cast<GameTypeCoin*>(CurrencyMgr::Instance().GetGameTypeCoin(GameType::Tovrin));
  coin->Coin().SetNumber(unbalanced);
  ASSERT_EQ(coin->Coin().Units(), 0);
}

TEST(UnpaidPurchase, AnUpgradeWhoseChargeIsRefusedDoesNotLevel) {
  EconomyEnv env;
  LocalSave::SetInt("Tovrin_Stick_Upgrade", 1000);  // the next level costs 1,999,000
  HoldUnbalancedWallet();
  TovrinMgr& m = TovrinMgr::Instance();
  ASSERT_TRUE(m.CanUpgrade(TovrinUpgrade::Stick));
  test::BusSpy bus({SendType::TovrinUpgradeMsg});
  m.Upgrade(TovrinUpgrade::Stick, false);
  EXPECT_TRUE(env.logs.Has(eng::log::Level::Error, "BigNumber Minus Error!!!!!!"));
  EXPECT_TRUE(env.logs.Contains(eng::log::Level::Error, "did not happen"));
  EXPECT_EQ(m.GetLv(TovrinUpgrade::Stick), 1000);
  EXPECT_EQ(LocalSave::GetInt("Tovrin_Stick_Upgrade", 0), 1000);
  EXPECT_EQ(EconomyEnv::Wallet(), 5000000);
  EXPECT_EQ(bus.Count(SendType::TovrinUpgradeMsg), 0u);
  EXPECT_TRUE(EconomyEnv::Events().empty()) << "no level event for a level not bought";
}

TEST(UnpaidPurchase, AnUpgradeTheWalletCannotCoverDoesNothingButLog) {
  EconomyEnv env;
  EconomyEnv::SetWallet(500);
  TovrinMgr& m = TovrinMgr::Instance();
  test::BusSpy bus({SendType::TovrinUpgradeMsg, SendType::GoldChange});
  m.Upgrade(TovrinUpgrade::Stick, false);  // a caller that skipped CanUpgrade
  EXPECT_EQ(m.GetLv(TovrinUpgrade::Stick), 1);
  EXPECT_EQ(EconomyEnv::Wallet(), 500);
  EXPECT_EQ(bus.Count(SendType::TovrinUpgradeMsg), 0u);
  EXPECT_EQ(bus.Count(SendType::GoldChange), 0u);
  EXPECT_TRUE(env.logs.Contains(eng::log::Level::Warning, "nothing bought"));
  // A video upgrade still needs no coins.
  m.Upgrade(TovrinUpgrade::Stick, true);
  EXPECT_EQ(m.GetLv(TovrinUpgrade::Stick), 2);
}

TEST(UnpaidPurchase, ASkinIsGivenOnlyForItsPrice) {
  EconomyEnv env;
  EconomyEnv::LoadSkins("3001\tItem\tNone\t0\n3002\tItem\tGold\t0\n3003\tItem\tGold\t0\n");
  SkinMgr::Instance().Init();
  SkinGroup& g = *SkinMgr::Instance().GetSkinGroup(GameType::Tovrin);
  LocalSave::SetInt("3_Item_BuyCount", 1000);  // the next skin costs 2,002,000
  HoldUnbalancedWallet();
  // The price compared is the price charged: an unbalanced wallet pays it
  // exactly instead of refusing it after the test passed.
  EXPECT_NE(g.RandomBuy(SkinType::Item), 0);
  EXPECT_FALSE(env.logs.Has(eng::log::Level::Error, "BigNumber Minus Error!!!!!!"));
  EXPECT_EQ(g.GetBuyCount(SkinType::Item), 1001);
  EXPECT_EQ(EconomyEnv::Wallet(), 5000000 - 2002000);

  // Short of coins: nothing either.
  EconomyEnv::SetWallet(100);
  LocalSave::SetInt("3_Item_BuyCount", 0);
  EXPECT_EQ(g.RandomBuy(SkinType::Item), 0);
  EXPECT_EQ(EconomyEnv::Wallet(), 100);
  EXPECT_EQ(g.GetBuyCount(SkinType::Item), 0);
}

}  // namespace
