/*
 * Exercises the two upgrades of TovrinMgr: their levels, prices, purchases and what a purchase
 * announces. Levels live in LocalSave under the key from SaveKey, so a test sets a level by
 * writing that key and needs no Init call on the manager. The price is worked out from the level,
 * compared with the wallet in CanUpgrade and charged in Upgrade, which then raises the level,
 * sends a message and stores an analytics event.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/app/LocalSave.h"
#include "game/economy/TovrinMgr.h"
#include "tests/economy_meta/EconomyEnv.h"

using namespace tovrin;
using test::EconomyEnv;

namespace {

TEST(TovrinMgr, FreshInstallStartsAtLevelOneWithTheFirstPrices) {
  EconomyEnv env;
  TovrinMgr& m = TovrinMgr::Instance();
  EXPECT_EQ(m.GetLv(TovrinUpgrade::Stick), 1);
  EXPECT_EQ(m.GetLv(TovrinUpgrade::Offline), 1);
  // Stick costs 1000 * (2 * level - 1) and Offline 750 * 2^(level - 1), which gives 1000 and 750
  // at level 1.
  EXPECT_EQ(m.GetCost(TovrinUpgrade::Stick).ToString(), "1,000");
  EXPECT_EQ(m.GetCost(TovrinUpgrade::Offline).ToString(), "750");
  EXPECT_EQ(m.SaveKey(TovrinUpgrade::Stick), "Tovrin_Stick_Upgrade");
  EXPECT_EQ(m.SaveKey(TovrinUpgrade::Offline), "Tovrin_Offline_Upgrade");
  EXPECT_FALSE(m.IsMax(TovrinUpgrade::Stick));
}

struct PriceCase {
  TovrinUpgrade type;
  int level;
  double price;  // the value, whatever its representation
};

class UpgradePrice : public ::testing::TestWithParam<PriceCase> {};

TEST_P(UpgradePrice, FollowsTheLevel) {
  const PriceCase c = GetParam();
  EconomyEnv env;
  // SaveKey has already created the manager, so this also shows that it picks up a level written
  // to the save afterwards.
  LocalSave::SetInt(TovrinMgr::Instance().SaveKey(c.type), c.level);
  BigNumber cost = TovrinMgr::Instance().GetCost(c.type);
  EXPECT_LE(cost.Number(), BigNumber::kBalanceLimit);  // balanced
  // Number and units are multiplied out, so the check does not depend on which unit the price is
  // held in. The tolerance is relative because the prices span many orders of magnitude.
  EXPECT_NEAR(cost.Number() * std::pow(1000.0, cost.Units()), c.price, c.price * 1e-12);
}

// Stick at level 1073742 is 1000 * 2,147,483 = 2,147,483,000, just inside the int range. Offline
// at level 23 is 750 * 2^22 = 3,145,728,000, which no longer fits.
INSTANTIATE_TEST_SUITE_P(
    Levels, UpgradePrice,
    ::testing::Values(PriceCase{TovrinUpgrade::Stick, 1, 1000}, PriceCase{TovrinUpgrade::Stick, 2, 3000},
                      PriceCase{TovrinUpgrade::Stick, 4, 7000}, PriceCase{TovrinUpgrade::Stick, 1073742, 2147483000.0},
                      PriceCase{TovrinUpgrade::Offline, 1, 750}, PriceCase{TovrinUpgrade::Offline, 2, 1500},
                      PriceCase{TovrinUpgrade::Offline, 3, 3000}, PriceCase{TovrinUpgrade::Offline, 5, 12000},
                      PriceCase{TovrinUpgrade::Offline, 23, 3145728000.0},  // past the int range
                      PriceCase{TovrinUpgrade::Offline, 60, 750.0 * std::ldexp(1.0, 59)}));

TEST(TovrinMgr, AnyLevelIsPricedWithoutOverflow) {
  EconomyEnv env;
  LocalSave::SetInt("Tovrin_Offline_Upgrade", 2000000000);
  BigNumber cost = TovrinMgr::Instance().GetCost(TovrinUpgrade::Offline);
  // Computed directly, the power would overflow a double to infinity, so the price has to be
  // capped while it is worked out.
  ASSERT_TRUE(std::isfinite(cost.Number()));
  EXPECT_GE(cost.Number(), 1.0);
  EXPECT_LE(cost.Number(), BigNumber::kBalanceLimit);
  // 750 x 2^1999999999 is far past the units table: the price is the top.
  EXPECT_EQ(cost.Units(), BigNumber::kMaxUnits);
  EXPECT_FALSE(TovrinMgr::Instance().CanUpgrade(TovrinUpgrade::Offline));
}

TEST(TovrinMgr, BuyingChargesTheLevelLeftAndAnnouncesTheNewOne) {
  EconomyEnv env;
  // Filled before the spy exists, because SetWallet sends GoldChange itself.
  EconomyEnv::SetWallet(10000);
  test::BusSpy bus({SendType::TovrinUpgradeMsg, SendType::GoldChange});
  TovrinMgr& m = TovrinMgr::Instance();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(m.CanUpgrade(TovrinUpgrade::Stick));
    m.Upgrade(TovrinUpgrade::Stick, false);
  }
  EXPECT_EQ(EconomyEnv::Wallet(), 1000);  // 1,000 + 3,000 + 5,000
  EXPECT_EQ(m.GetLv(TovrinUpgrade::Stick), 4);
  EXPECT_EQ(LocalSave::GetInt("Tovrin_Stick_Upgrade", 0), 4);
  EXPECT_EQ(m.GetCost(TovrinUpgrade::Stick).ToString(), "7,000");
  // 1000 coins are left and the fourth level costs 7000.
  EXPECT_FALSE(m.CanUpgrade(TovrinUpgrade::Stick));
  EXPECT_EQ(bus.Count(SendType::GoldChange), 3u);
  ASSERT_EQ(bus.Count(SendType::TovrinUpgradeMsg), 3u);
  for (const Objs& o : bus.Of(SendType::TovrinUpgradeMsg)) {
    EXPECT_EQ(Arg<TovrinUpgrade>(o, 0, TovrinUpgrade::Offline), TovrinUpgrade::Stick);
    // The second value is 1 in all three messages while the level goes to 2, 3 and 4, so it is not
    // the new level. A listener has to ask GetLv for that.
    EXPECT_EQ(Arg<int>(o, 1), 1);
  }
  const auto& events = EconomyEnv::Events();
  ASSERT_EQ(events.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].first, "P3_Stick_lv");
    // The event carries the level reached, so the first purchase reports 2. The cast is there
    // because i is a size_t and the stored value is an int.
    EXPECT_EQ(events[i].second.at("upgrade"), Vesk::AppEventsMgr::Value{static_cast<int>(i) + 2});
  }
  EXPECT_EQ(m.GetLv(TovrinUpgrade::Offline), 1);  // the other upgrade is untouched
}

TEST(TovrinMgr, OfflineFromLevelFiveCostsTwelveThousand) {
  EconomyEnv env;
  LocalSave::SetInt("Tovrin_Offline_Upgrade", 5);
  EconomyEnv::SetWallet(12000);
  TovrinMgr& m = TovrinMgr::Instance();
  // 750 * 2^4 = 12,000, the same as the wallet, so the comparison must include equality.
  EXPECT_TRUE(m.CanUpgrade(TovrinUpgrade::Offline));  // exactly enough
  m.Upgrade(TovrinUpgrade::Offline, false);
  EXPECT_EQ(EconomyEnv::Wallet(), 0);
  EXPECT_EQ(m.GetLv(TovrinUpgrade::Offline), 6);
  ASSERT_EQ(EconomyEnv::Events().size(), 1u);
  EXPECT_EQ(EconomyEnv::Events()[0].first, "P3_Offline_lv");
  EXPECT_EQ(EconomyEnv::Events()[0].second.at("upgrade"), Vesk::AppEventsMgr::Value{6});
}

TEST(TovrinMgr, AVideoUpgradeIsFree) {
  EconomyEnv env;
  EconomyEnv::SetWallet(500);
  test::BusSpy bus({SendType::TovrinUpgradeMsg, SendType::GoldChange});
  // With true the wallet is neither checked nor charged: 500 coins would not cover the price of
  // 1000. The level, message and event follow as for a paid upgrade.
  TovrinMgr::Instance().Upgrade(TovrinUpgrade::Stick, true);
  EXPECT_EQ(EconomyEnv::Wallet(), 500);
  EXPECT_EQ(bus.Count(SendType::GoldChange), 0u);
  EXPECT_EQ(bus.Count(SendType::TovrinUpgradeMsg), 1u);
  EXPECT_EQ(TovrinMgr::Instance().GetLv(TovrinUpgrade::Stick), 2);
  ASSERT_EQ(EconomyEnv::Events().size(), 1u);
  EXPECT_EQ(EconomyEnv::Events()[0].first, "P3_Stick_lv");
}

TEST(TovrinMgr, ASavedLevelBelowOneReadsAsOne) {
  EconomyEnv env;
  LocalSave::SetInt("Tovrin_Stick_Upgrade", -3);
  EXPECT_EQ(TovrinMgr::Instance().GetLv(TovrinUpgrade::Stick), 1);
  // The level is raised to 1 before pricing; the formula applied to -3 would give 1000 * (-6 - 1)
  // = -7000.
  EXPECT_EQ(TovrinMgr::Instance().GetCost(TovrinUpgrade::Stick).ToString(), "1,000");
  EXPECT_TRUE(env.logs.Contains(eng::log::Level::Warning, "Tovrin_Stick_Upgrade"));
}

}  // namespace
