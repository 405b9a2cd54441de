/*
 * Exercises the coin wallet, the gold purse and the grade levels through their managers, and
 * checks the results against the save and the GoldChange messages. Each test builds a WalletEnv
 * first, so the tables are loaded, and then calls Init on the manager it uses. GoldChanges counts
 * from the moment it is created, so where a test places it decides which operations are counted.
 * The restart tests drop the managers and read the values back through fresh ones.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/app/LocalSave.h"
#include "game/app/Send.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "tests/data/DataTestEnv.h"

using namespace tovrin;
using eng::log::Level;

namespace {

struct WalletEnv : test::CleanGame {
  WalletEnv() : test::CleanGame(std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/economy") { LoadTables(); }
  // A restart: managers and caches gone, the save kept.
  void Restart() {
    SingletonRegistry::ResetAll();
    // The old world is destroyed before the new one is built. With the assignment alone,
    // make_unique would run first and two worlds would exist for a moment.
    world.reset();
    world = std::make_unique<eng::World>();
    LoadTables();
  }
};

// Every GoldChange payload, in order.
struct GoldChanges {
  std::vector<Objs> seen;
  GoldChanges() {
    // The payload is copied, and an empty one is stored too, so the size of seen is the number of
    // messages sent.
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Make(this, [this](Objs& o) { seen.push_back(o); }));
  }
};

}  // namespace

TEST(CurrencyMgr, WalletAddsSubtractsAndAnnounces) {
  WalletEnv env;
  auto& coins = CurrencyMgr::Instance();
  coins.Init();
  GoldChanges changes;

  coins.AddCoin(GameType::Tovrin, 999999);
  coins.AddCoin(GameType::Tovrin, 2);
  BigNumber w = coins.GetCoin(GameType::Tovrin);
  // 999,999 + 2 = 1,000,001 passes the limit for 0 units, so it is held as 1000.001 with 1 unit.
  EXPECT_DOUBLE_EQ(w.Number(), 1000.001);
  EXPECT_EQ(w.Units(), 1);
  EXPECT_EQ(LocalSave::GetString("NUMBER_KEY3_Coin", ""), "1000.001");
  EXPECT_EQ(LocalSave::GetInt("UNITS_KEY3_Coin", -1), 1);

  // Below 1000 with a unit, the wallet drops to the unit below.
  coins.MinCoin(GameType::Tovrin, BigNumber(2000));
  // 1000.001 - 2 = 998.001 with 1 unit, which becomes 998,001 with 0 units.
  EXPECT_DOUBLE_EQ(coins.GetCoin(GameType::Tovrin).Number(), 998001);
  EXPECT_EQ(coins.GetCoin(GameType::Tovrin).Units(), 0);
  // Two additions and one subtraction, one message each.
  ASSERT_EQ(changes.seen.size(), 3u);
  for (const auto& p : changes.seen) EXPECT_TRUE(p.empty()) << "the coin adders send no payload";

  // More than the wallet holds leaves exactly 0.
  coins.MinCoin(GameType::Tovrin, BigNumber(999999));
  EXPECT_EQ(coins.GetCoin(GameType::Tovrin).Number(), 0);
  EXPECT_EQ(coins.GetCoin(GameType::Tovrin).Units(), 0);
}

TEST(CurrencyMgr, SubtractingMoreUnitsThanTheWalletHoldsFailsButStillAnnounces) {
  WalletEnv env;
  auto& coins = CurrencyMgr::Instance();
  coins.Init();
  coins.AddCoin(GameType::Tovrin, 1500);
  GoldChanges changes;
  eng::log::Capture log;
  // 2,000,000 is held with 1 unit while the wallet has 1500 with 0, so the subtraction is refused
  // with an error instead of emptying the wallet.
  coins.MinCoin(GameType::Tovrin, BigNumber(2000000));
  EXPECT_TRUE(log.Has(Level::Error, "BigNumber Minus Error!!!!!!"));
  EXPECT_EQ(coins.GetCoin(GameType::Tovrin).Number(), 1500);
  EXPECT_EQ(changes.seen.size(), 1u);
}

TEST(CurrencyMgr, AffordabilityTestsWorkOnACopy) {
  WalletEnv env;
  auto& coins = CurrencyMgr::Instance();
  coins.Init();
  coins.AddCoin(GameType::Tovrin, BigNumber(1500, 2));
  // 1500 with 2 units is 1,500,000,000. Comparing it with 2000 needs both in the same unit, and
  // that conversion must not reach the stored number.
  EXPECT_TRUE(coins.GetCoin(GameType::Tovrin) >= BigNumber(2000));
  const BigNumber& stored = coins.GetGameTypeCoin(GameType::Tovrin)->Coin();
  EXPECT_EQ(stored.Number(), 1500);
  EXPECT_EQ(stored.Units(), 2);
  BigNumber copy = coins.GetCoin(GameType::Tovrin);
  copy.Add(BigNumber(1, 3));
  EXPECT_EQ(coins.GetCoin(GameType::Tovrin).Units(), 2);
}

TEST(CurrencyMgr, ATypeWithoutAWalletStillAnnounces) {
  WalletEnv env;
  auto& coins = CurrencyMgr::Instance();
  coins.Init();
  GoldChanges changes;
  coins.AddCoin(GameType::None, 50);
  coins.MinCoin(GameType::None, BigNumber(5));
  // The message goes out even when no balance changed, so a listener cannot take it as proof of a
  // change.
  EXPECT_EQ(changes.seen.size(), 2u);
  EXPECT_EQ(coins.GetCoin(GameType::None).Number(), 0);
  EXPECT_EQ(coins.GetGameTypeCoin(GameType::None), nullptr);
  EXPECT_EQ(coins.GetCoin(GameType::Tovrin).Number(), 0);
}

TEST(CurrencyMgr, TheWalletAndThePurseSurviveARestart) {
  WalletEnv env;
  CurrencyMgr::Instance().Init();
  EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0);
  {
    GoldChanges changes;
    CurrencyMgr::Instance().SetGold(30);
    CurrencyMgr::Instance().SetGold(12);
    ASSERT_EQ(changes.seen.size(), 2u);
    // The gold payload is the difference and then the new total: 12 - 30 = -18, then 12.
    EXPECT_EQ(std::any_cast<int>(changes.seen[1][0]), -18);
    EXPECT_EQ(std::any_cast<int>(changes.seen[1][1]), 12);
  }
  EXPECT_EQ(LocalSave::GetInt("Gold", 0), 12);

  // Saved as 2,500 with 1 unit: shown as 2.5M after the restart.
  LocalSave::SetString("NUMBER_KEY3_Coin", "2500");
  LocalSave::SetInt("UNITS_KEY3_Coin", 1);
  env.Restart();
  auto& coins = CurrencyMgr::Instance();
  coins.Init();
  EXPECT_EQ(coins.Gold(), 12);
  EXPECT_EQ(coins.GetCoin(GameType::Tovrin).ToRoundString(), "2.5M");
  EXPECT_EQ(coins.GetCoin(GameType::Tovrin).ToString(), "2,500K");
}

TEST(GradeMgr, LevelsStartAtOneAndPersist) {
  WalletEnv env;
  GradeMgr::Instance().Init();
  EXPECT_EQ(GradeMgr::Instance().GetLv(GameType::Tovrin), 1);
  // Level 1 is the default for a missing key. Reading it writes nothing; the key appears with the
  // first AddLv.
  EXPECT_FALSE(LocalSave::HasKey("3_Level"));
  GradeMgr::Instance().AddLv(GameType::Tovrin, 1);
  GradeMgr::Instance().AddLv(GameType::Tovrin, 1);
  EXPECT_EQ(LocalSave::GetInt("3_Level", 0), 3);

  GradeMgr::Instance().AddLv(GameType::None, 5);
  // None keeps no level, so adding 5 is dropped and it still reads as 1.
  EXPECT_EQ(GradeMgr::Instance().GetLv(GameType::None), 1);

  env.Restart();
  GradeMgr::Instance().Init();
  EXPECT_EQ(GradeMgr::Instance().GetLv(GameType::Tovrin), 3);
}
