/*
 * Drives BigNumber, the wallet and the level to the ends of their ranges. The number tests run
 * extreme mantissas and unit counts through arithmetic, comparison and formatting, and expect
 * finite results within the units table. The load tests write raw keys to the local save first,
 * then build the number or call Init, which reads them, and check the repaired value, the log and
 * sometimes the save. The order matters: a key written after the load would not be seen until the
 * next one.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/LocalSave.h"
#include "game/economy/BigNumber.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "tests/data/DataTestEnv.h"

using namespace tovrin;
using eng::log::Level;

namespace {

struct LimitsEnv : test::CleanGame {
  LimitsEnv() : test::CleanGame(std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/economy") { LoadTables(); }
  // Acts as a new start of the game on the same save. The old world is destroyed before the new
  // one is made; a plain assignment would build the new one while the old still existed.
  void Restart() {
    SingletonRegistry::ResetAll();
    world.reset();
    world = std::make_unique<eng::World>();
    LoadTables();
  }
};

::testing::AssertionResult Sound(const BigNumber& n) {
  // The finite test rejects NaN as well as infinity. Zero passes, and so does the top unit itself.
  if (std::isfinite(n.Number()) && n.Number() >= 0 && n.Units() >= 0 && n.Units() <= BigNumber::kMaxUnits)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "holds " << n.Number() << " with " << n.Units() << " units";
}

}  // namespace

// Numbers a save can hold, run through everything the game does with
// numbers: each operation ends, and the result is finite, not negative and
// within the units table.
TEST(BigNumberLimits, EveryOperationEndsFiniteForAnyInput) {
  LimitsEnv env;
  struct Input {
    double number;
    int units;
  };
  const std::vector<Input> inputs = {{5, 200},      {5, 102},       {1, INT_MIN}, {1, INT_MAX}, {0, INT_MAX},
                                     {DBL_MAX, 0},  {DBL_MAX, 101}, {1e-300, 150}, {1e300, -90}, {3, 0}};
  using Op = std::function<void(BigNumber&)>;
  // Operations on the number itself take a copy as the second operand, so realigning one side
  // can't change the other. Results are dropped, since only the state left in `n` is judged here.
  const std::vector<std::pair<const char*, Op>> ops = {
      {">= 1", [](BigNumber& n) { (void)(n >= BigNumber(1)); }},
      {"1 >=", [](BigNumber& n) { (void)(BigNumber(1) >= n); }},
      {"> itself", [](BigNumber& n) { (void)(n > BigNumber(n)); }},
      {"Times(2)", [](BigNumber& n) { n.Times(2.0); }},
      {"Times(0.5)", [](BigNumber& n) { n.Times(0.5); }},
      {"Times(DBL_MAX)", [](BigNumber& n) { n.Times(DBL_MAX); }},
      {"Times(itself)", [](BigNumber& n) { n.Times(BigNumber(n)); }},
      {"Add(itself)", [](BigNumber& n) { n.Add(BigNumber(n)); }},
      {"Add(1)", [](BigNumber& n) { n.Add(1.0); }},
      {"Minus(1)", [](BigNumber& n) { n.Minus(BigNumber(1)); }},
      {"/ 1", [](BigNumber& n) { (void)(n / BigNumber(1)); }},
      {"ToString", [](BigNumber& n) { (void)n.ToString(); }},
      {"ToRoundString", [](BigNumber& n) { (void)n.ToRoundString(); }},
      {"To3LengthString", [](BigNumber& n) { (void)n.To3LengthString(); }},
  };
  for (const Input& in : inputs)
    for (const auto& [name, op] : ops) {
      // Each operation starts from a newly built number, so a failure points to one input and one
      // operation, not to a chain.
      BigNumber n(in.number, in.units);
      // The constructor alone must already bring the input into range. If it doesn't, the test
      // stops, as the operation's result would mean nothing.
      ASSERT_TRUE(Sound(n)) << in.number << " x 1000^" << in.units;
      op(n);
      EXPECT_TRUE(Sound(n)) << in.number << " x 1000^" << in.units << " after " << name;
    }

  // The reported case: a comparison across 200 units, then a product.
  BigNumber far(5, 200);
  EXPECT_TRUE(far >= BigNumber(1));
  far.Times(2);
  EXPECT_TRUE(Sound(far));
}

// Each pair is compared in both directions, on copies. 999 at 101 units is just under 1 at 102,
// while 1000 at 101 is the same value, so >= holds both ways.
TEST(BigNumberLimits, ComparisonsAcrossTheWholeTableStayRight) {
  LimitsEnv env;
  struct Case {
    BigNumber a, b;
    bool aAtLeastB, bAtLeastA;
  };
  const std::vector<Case> cases = {
      {BigNumber(5, 101), BigNumber(7), true, false},          // a gap too wide for one double
      {BigNumber(1, 102), BigNumber(999, 101), true, false},
      {BigNumber(1, 102), BigNumber(1000, 101), true, true},   // the same value
      {BigNumber(0.0), BigNumber(1, 102), false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BigNumber(c.a) >= BigNumber(c.b), c.aAtLeastB) << c.a.Number() << "/" << c.a.Units();
    EXPECT_EQ(BigNumber(c.b) >= BigNumber(c.a), c.bAtLeastA) << c.b.Number() << "/" << c.b.Units();
  }
  // Above the top unit a value moves down into the mantissa while it fits;
  // past the top it is held as the top.
  BigNumber high(1, 103);
  EXPECT_EQ(high.Units(), BigNumber::kMaxUnits);
  // One unit above the top is folded into the mantissa: 1 with 103 units becomes 1000 with 102.
  EXPECT_EQ(high.Number(), 1000);
  BigNumber top(5, 200);
  EXPECT_EQ(top.Units(), BigNumber::kMaxUnits);
  // 98 units too many would need a factor of 1000^98, far more than the mantissa may hold, so the
  // limit is used.
  EXPECT_EQ(top.Number(), BigNumber::kBalanceLimit);
}

// Negative units are folded into the mantissa where that leaves something: 5000 with -1 unit is 5
// with 0. With INT_MIN units nothing is left and the value is 0. Too many units, or an infinite
// mantissa, give the top value.
TEST(BigNumberLimits, ASavedNumberOutOfRangeIsRepairedWithAnError) {
  struct Case {
    const char* text;
    int units;
    double number;
    int unitsAfter;
    bool error;
  };
  const std::vector<Case> cases = {
      {"2500", 1, 2500, 1, false},
      {"5", INT_MIN, 0, 0, true},  // once saved as "inf" and read back as 0
      {"5000", -1, 5, 0, true},
      {"5", 200, BigNumber::kBalanceLimit, BigNumber::kMaxUnits, true},
      {"inf", 0, BigNumber::kBalanceLimit, BigNumber::kMaxUnits, true},
  };
  for (const Case& c : cases) {
    LimitsEnv env;
    eng::log::Capture log;
    LocalSave::SetString("NUMBER_KEYx", c.text);
    LocalSave::SetInt("UNITS_KEYx", c.units);
    BigNumber saved("x", 0);
    EXPECT_DOUBLE_EQ(saved.Number(), c.number) << c.text << " / " << c.units;
    EXPECT_EQ(saved.Units(), c.unitsAfter) << c.text << " / " << c.units;
    // The check works both ways: a save in range must load without this error.
    EXPECT_EQ(log.Contains(Level::Error, "out of range"), c.error) << c.text << " / " << c.units;
    // The repaired form is what the save holds now.
    EXPECT_EQ(LocalSave::GetInt("UNITS_KEYx", -1), c.unitsAfter);
    // Writing "inf" back would bring the same repair on the next load.
    EXPECT_NE(LocalSave::GetString("NUMBER_KEYx", ""), "inf");
  }
}

TEST(WalletLimits, AWalletSavedUnbalancedIsBalancedOnLoadWithAnError) {
  LimitsEnv env;
  LocalSave::SetString("NUMBER_KEY3_Coin", "5000000");
  LocalSave::SetInt("UNITS_KEY3_Coin", 0);
  // The capture has to exist before Init, which does the load and logs the error.
  eng::log::Capture log;
  CurrencyMgr::Instance().Init();
  const BigNumber& wallet = CurrencyMgr::Instance().GetGameTypeCoin(GameType::Tovrin)->Coin();
  // 5000000 with 0 units and 5000 with 1 unit are the same money; only the form changes.
  EXPECT_EQ(wallet.Number(), 5000);
  EXPECT_EQ(wallet.Units(), 1);
  EXPECT_TRUE(log.Contains(Level::Error, "unbalanced"));
  EXPECT_EQ(LocalSave::GetString("NUMBER_KEY3_Coin", ""), "5000");

  // Now a charge with more units than the old form had goes through.
  EXPECT_TRUE(CurrencyMgr::Instance().MinCoin(GameType::Tovrin, BigNumber(1999000)));
  // The charge of 1999000 is 1999 with 1 unit, so 5000 - 1999 = 3001. Against a wallet still at 0
  // units, Minus would have refused it for having more units.
  EXPECT_EQ(CurrencyMgr::Instance().GetCoin(GameType::Tovrin).ToString(), "3,001K");
}

TEST(WalletLimits, AWalletWithAbsurdUnitsLoadsFiniteAndReadsTheSameAfterARestart) {
  LimitsEnv env;
  LocalSave::SetString("NUMBER_KEY3_Coin", "5");
  LocalSave::SetInt("UNITS_KEY3_Coin", INT_MIN);
  CurrencyMgr::Instance().Init();
  CurrencyMgr::Instance().AddCoin(GameType::Tovrin, 40);
  BigNumber first = CurrencyMgr::Instance().GetCoin(GameType::Tovrin);
  EXPECT_TRUE(Sound(first));
  // The saved 5 with INT_MIN units loads as 0, so the 40 added is the whole balance.
  EXPECT_EQ(first.Number(), 40);
  env.Restart();
  CurrencyMgr::Instance().Init();
  // The managers were reset and Init ran again, so this 40 comes from the save.
  EXPECT_EQ(CurrencyMgr::Instance().GetCoin(GameType::Tovrin).Number(), 40);
}

TEST(LevelLimits, ASavedLevelBelowOneReadsAsOne) {
  struct Case {
    int saved, read;
  };
  for (const Case& c : std::vector<Case>{{7, 7}, {1, 1}, {0, 1}, {-1, 1}, {INT_MIN, 1}}) {
    LimitsEnv env;
    eng::log::Capture log;
    LocalSave::SetInt("3_Level", c.saved);
    GradeMgr::Instance().Init();
    EXPECT_EQ(GradeMgr::Instance().GetLv(GameType::Tovrin), c.read) << c.saved;
    // The warning is tied to the repair: a saved 1 is valid and gives none, a saved 0 gives one.
    EXPECT_EQ(log.Contains(Level::Warning, "below 1"), c.saved < 1) << c.saved;
  }
}

TEST(LevelLimits, TheLevelStopsAtTheLargestInt) {
  LimitsEnv env;
  LocalSave::SetInt("3_Level", INT_MAX - 1);
  GradeMgr& grades = GradeMgr::Instance();
  grades.Init();
  grades.AddLv(GameType::Tovrin, 1);
  EXPECT_EQ(grades.GetLv(GameType::Tovrin), INT_MAX);
  grades.AddLv(GameType::Tovrin, 1);
  // A plain int addition would overflow here, so the level stays where it is.
  EXPECT_EQ(grades.GetLv(GameType::Tovrin), INT_MAX);
  EXPECT_EQ(LocalSave::GetInt("3_Level", 0), INT_MAX);

  LocalSave::SetInt("3_Level", 5);
  // Init reads the save again, so the level is now 5 and not the INT_MAX from above.
  grades.Init();
  grades.AddLv(GameType::Tovrin, INT_MAX);
  // 5 + INT_MAX doesn't fit an int and is held at the largest value.
  EXPECT_EQ(grades.GetLv(GameType::Tovrin), INT_MAX);
  grades.AddLv(GameType::Tovrin, INT_MIN);
  // INT_MAX + INT_MIN is -1, which is raised to the lowest level, 1.
  EXPECT_EQ(grades.GetLv(GameType::Tovrin), 1);
}
