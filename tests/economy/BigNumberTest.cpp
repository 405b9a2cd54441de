/*
 * Checks BigNumber, which holds a value as a mantissa and a count of units, each unit worth a
 * factor of 1000, so 1200 with 1 unit is 1.2 million. The tests load a small units table, run
 * operations on numbers and compare the resulting form, not just the value, since one value can be
 * held in several forms. Comparing and formatting may change that form, so many checks work on
 * copies or temporaries. Numbers made with a suffix also write their form to the local save, and
 * those tests read the keys back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "game/app/LocalSave.h"
#include "game/economy/BigNumber.h"
#include "tests/data/DataTestEnv.h"

using namespace tovrin;
using eng::log::Level;

namespace {

// A units table of K, M, B, T only.
struct EconomyEnv : test::CleanGame {
  EconomyEnv() : test::CleanGame(std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/economy") { LoadTables(); }
};

::testing::AssertionResult Holds(const BigNumber& n, double mantissa, int units) {
  // Units must match exactly, so 1000 with 0 units doesn't pass for 1 with 1 unit. The mantissa
  // tolerance is relative above 1 and a flat 1e-9 below it, which keeps a check against zero
  // possible.
  if (n.Units() == units && std::abs(n.Number() - mantissa) <= 1e-9 * std::max(1.0, std::abs(mantissa)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "holds " << n.Number() << " with " << n.Units() << " units, expected "
                                       << mantissa << " with " << units;
}

}  // namespace

// Expected forms show when units move. 999999 plus 2 passes a million and becomes 1000.001 with 1
// unit, while 1000.5 minus 999 at 2 units leaves 1.5, which is held as 1500 with 1 unit. The
// product of 1500 and 2000 at 1 unit each is 3000000 at 2 units, balanced to 3000 at 3. The
// integer part is cut from the mantissa, not the full value: 12.9 thousand becomes 12 thousand.
TEST(BigNumber, Arithmetic) {
  EconomyEnv env;
  struct Case {
    const char* name;
    BigNumber start;
    std::function<void(BigNumber&)> op;
    double mantissa;
    int units;
  } cases[] = {
      {"balanced once past a million", BigNumber(999999), [](BigNumber& n) { n.Add(BigNumber(2)); }, 1000.001, 1},
      {"two halves of 1.2 million", BigNumber(600000), [](BigNumber& n) { n.Add(BigNumber(600000)); }, 1200, 1},
      {"add a smaller unit", BigNumber(5, 2), [](BigNumber& n) { n.Add(BigNumber(3000)); }, 5.003, 2},
      {"add a larger unit", BigNumber(3000), [](BigNumber& n) { n.Add(BigNumber(5, 2)); }, 5.003, 2},
      {"add a double at its unit", BigNumber(5, 1), [](BigNumber& n) { n.Add(2500.0); }, 7.5, 1},
      {"minus across one unit", BigNumber(1500, 1), [](BigNumber& n) { n.Minus(BigNumber(2000)); }, 1498, 1},
      {"minus floors at zero", BigNumber(3), [](BigNumber& n) { n.Minus(BigNumber(5)); }, 0, 0},
      {"minus drops a unit when small", BigNumber(1000.5, 2), [](BigNumber& n) { n.Minus(BigNumber(999, 2)); }, 1500,
       1},
      {"minus of a negligible amount", BigNumber(1, 7), [](BigNumber& n) { n.Minus(BigNumber(5)); }, 1000, 6},
      {"times below one", BigNumber(1.5, 1), [](BigNumber& n) { n.Times(0.5); }, 750, 0},
      {"times above one", BigNumber(500000), [](BigNumber& n) { n.Times(3.0); }, 1500, 1},
      {"times a big number", BigNumber(1500, 1), [](BigNumber& n) { n.Times(BigNumber(2000, 1)); }, 3000, 3},
      {"integer part", BigNumber(), [](BigNumber& n) { n.SetIntegerNumber(BigNumber(12.9, 1)); }, 12, 1},
      {"reset balances", BigNumber(), [](BigNumber& n) { n.ResetBigNum(5e9); }, 5000, 2},
      {"copy keeps the form", BigNumber(), [](BigNumber& n) { n.SetNumber(BigNumber(7, 3)); }, 7, 3},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::log::Capture log;
    BigNumber n(c.start);
    c.op(n);
    EXPECT_TRUE(Holds(n, c.mantissa, c.units));
    // Flooring at zero is a normal result, so even 3 minus 5 must log no error.
    EXPECT_EQ(log.Count(Level::Error), 0);
  }
}

TEST(BigNumber, MinusOfMoreUnitsIsAnErrorAndChangesNothing) {
  EconomyEnv env;
  eng::log::Capture log;
  BigNumber n(1500);
  // The result depends on units: 3 minus 5 at equal units floors at zero, but here the amount has
  // 1 unit against 0, so the subtraction is refused.
  n.Minus(BigNumber(2000000));  // 2,000 with 1 unit
  EXPECT_TRUE(Holds(n, 1500, 0));
  EXPECT_TRUE(log.Has(Level::Error, "BigNumber Minus Error!!!!!!"));
}

TEST(BigNumber, OperatorsLeaveTheLeftOperandAlone) {
  EconomyEnv env;
  BigNumber a(600000);
  EXPECT_TRUE(Holds(a + BigNumber(600000), 1200, 1));
  EXPECT_TRUE(Holds(a + 500000.0, 1100, 1));
  EXPECT_TRUE(Holds(a - BigNumber(100000), 500000, 0));
  EXPECT_TRUE(Holds(a * 2.0, 1200, 1));
  EXPECT_TRUE(Holds(a * BigNumber(3, 1), 1800, 2));
  // `a` was the left operand of every operator above and must still have its first form.
  EXPECT_TRUE(Holds(a, 600000, 0));
  // Division gives a plain double, the ratio of the full values: 3000000 / 1500 = 2000.
  EXPECT_DOUBLE_EQ(BigNumber(3000, 1) / BigNumber(1500), 2000);
}

// The relations are not each other's opposites. For 1000.00004 against 1000, >= holds while <=, >
// and < all fail, because > ignores a difference below four decimals. Equals looks only at the
// whole part, so 5.9 equals 5.1, and ExactEquals goes to four decimals. Both need equal units:
// 1000 with 0 units is not equal to 1 with 1 unit.
TEST(BigNumber, Comparisons) {
  EconomyEnv env;
  struct Case {
    const char* name;
    BigNumber a, b;
    bool ge, le, gt, lt, equals, exact;
  } cases[] = {
      {"more units, larger", BigNumber(1500, 2), BigNumber(2000), true, false, true, false, false, false},
      {"same value, other form", BigNumber(1000), BigNumber(1, 1), true, true, false, false, false, false},
      {"equal to four decimals", BigNumber(1000.00004), BigNumber(1000), true, false, false, false, true, true},
      {"differs in the fourth decimal", BigNumber(1000.0001), BigNumber(1000), true, false, true, false, true, false},
      {"same whole part", BigNumber(5.9), BigNumber(5.1), true, false, true, false, true, false},
      {"smaller", BigNumber(999), BigNumber(1, 1), false, true, false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Equality tests look at the forms as they are; the order tests align them first.
    EXPECT_EQ(c.a.Equals(c.b), c.equals);
    EXPECT_EQ(c.a.ExactEquals(c.b), c.exact);
    // Each comparison gets fresh copies, as it may realign its operands and so change the form the
    // next one sees.
    EXPECT_EQ(BigNumber(c.a) >= BigNumber(c.b), c.ge);
    EXPECT_EQ(BigNumber(c.a) <= BigNumber(c.b), c.le);
    EXPECT_EQ(BigNumber(c.a) > BigNumber(c.b), c.gt);
    EXPECT_EQ(BigNumber(c.a) < BigNumber(c.b), c.lt);
  }
  // Comparing moves both operands to the smaller unit count, keeping their values.
  BigNumber big(1500, 2), price(2000);
  EXPECT_TRUE(big >= price);
  // 1500 with 2 units is brought down to the 0 units of `price`: 1500 x 1000 x 1000.
  EXPECT_TRUE(Holds(big, 1500000000, 0));
  EXPECT_TRUE(Holds(price, 2000, 0));
  EXPECT_TRUE(big.IsBiggerAndNotEquals(price));
  EXPECT_FALSE(BigNumber(2000).IsBiggerAndNotEquals(BigNumber(2, 1)));
}

// ToString shows whole numbers and prefers the smaller unit, so 600 with 1 unit reads 600,000. The
// other two move up a unit sooner, and To3LengthString picks the decimals that give three digits:
// 1.23K, 12.3K, 123K. The suffix is chosen before rounding, which is why 999999 gives 1000K and
// not 1.0M.
TEST(BigNumber, TextForms) {
  EconomyEnv env;
  struct Case {
    double mantissa;
    int units;
    const char* toString;
    const char* round;
    const char* three;
  } cases[] = {
      {0, 0, "0", "0", "0.00"},
      {950, 0, "950", "950", "950"},
      {4000, 0, "4,000", "4.0K", "4.00K"},
      {1234, 0, "1,234", "1.2K", "1.23K"},
      {12345, 0, "12,345", "12.3K", "12.3K"},
      {123456, 0, "123,456", "123K", "123K"},
      {999999, 0, "999,999", "1000K", "1,000K"},
      {1234.567, 1, "1,235K", "1.2M", "1.23M"},
      {1200, 1, "1,200K", "1.2M", "1.20M"},
      {600, 1, "600,000", "600K", "600K"},
      {1234567890, 0, "1,235M", "1.2B", "1.23B"},
      // Halves round away from zero, on the number as written.
      {0.5, 0, "1", "1", "0.50"},
      {2.5, 0, "3", "3", "2.50"},
      {2.675, 0, "3", "3", "2.68"},
      {0.125, 0, "0", "0", "0.13"},
      // The last row of the units table shows too; past it there is no suffix.
      {5, 4, "5,000B", "5.0T", "5.00T"},
      {5, 5, "5,000T", "5.0", "5.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mantissa) + " x1000^" + std::to_string(c.units));
    // A new number for each format, because formatting can change the form that the next one would
    // start from.
    EXPECT_EQ(BigNumber(c.mantissa, c.units).ToString(), c.toString);
    EXPECT_EQ(BigNumber(c.mantissa, c.units).ToRoundString(), c.round);
    EXPECT_EQ(BigNumber(c.mantissa, c.units).To3LengthString(), c.three);
  }
  // Formatting changes the form only.
  BigNumber n(600000);
  n.Add(BigNumber(600000));
  EXPECT_EQ(n.ToString(), "1,200K");
  EXPECT_EQ(n.ToRoundString(), "1.2M");
  // ToRoundString moved 1200 with 1 unit to 1.2 with 2 units.
  EXPECT_TRUE(Holds(n, 1.2, 2));
}

TEST(BigNumber, SavedNumbers) {
  EconomyEnv env;
  const auto keys = eng::Prefs::Global().All().size();
  BigNumber transient(5);
  transient.Add(BigNumber(7));
  EXPECT_EQ(eng::Prefs::Global().All().size(), keys) << "a number without a suffix writes nothing";

  // A missing save gives the default, unbalanced and unsaved.
  BigNumber fresh("t", 5e6);
  EXPECT_TRUE(Holds(fresh, 5e6, 0));
  EXPECT_FALSE(LocalSave::HasKey("NUMBER_KEYt"));

  // Every change writes both fields, with '.' and at most 15 significant digits.
  fresh.SetNumber(1.0 / 3, 2);
  EXPECT_EQ(LocalSave::GetString("NUMBER_KEYt", ""), "0.333333333333333");
  EXPECT_EQ(LocalSave::GetInt("UNITS_KEYt", -1), 2);

  // So does a comparison that changes the form.
  BigNumber wallet("w", 0);
  wallet.SetNumber(1500, 2);
  EXPECT_TRUE(wallet >= BigNumber(2000));
  EXPECT_EQ(LocalSave::GetString("NUMBER_KEYw", ""), "1500000000");
  // The fallback of -1 tells a missing key from a saved 0.
  EXPECT_EQ(LocalSave::GetInt("UNITS_KEYw", -1), 0);

  // A number made with a suffix reads the save as it stands.
  LocalSave::SetString("NUMBER_KEYs", "2500");
  LocalSave::SetInt("UNITS_KEYs", 1);
  // The default of 0 is not used, because the save already has the key.
  BigNumber saved("s", 0);
  EXPECT_TRUE(Holds(saved, 2500, 1));
  // Assigning copies the value and keeps the suffix.
  saved = BigNumber(42);
  EXPECT_EQ(LocalSave::GetString("NUMBER_KEYs", ""), "42");

  eng::log::Capture log;
  LocalSave::SetString("NUMBER_KEYbad", "12,5x");
  BigNumber bad("bad", 3);
  // The text can't be read as a number, so the default of 3 stands and the error names the key.
  EXPECT_TRUE(Holds(bad, 3, 0));
  EXPECT_TRUE(log.Contains(Level::Error, "NUMBER_KEYbad"));
}

TEST(BigNumber, AProductPastTheDoubleRangeStillMultipliesAgain) {
  EconomyEnv env;
  BigNumber n;
  n.SetNumber(std::numeric_limits<double>::infinity());  // a mantissa outside the double range
  n.Times(2.0);                                          // must not loop here
  BigNumber m(5);
  m.Times(std::numeric_limits<double>::infinity());
  // Getting here is the check: the calls above must return, and their values are not compared.
  SUCCEED();
}

TEST(BigNumber, DegenerateInputsStayNonNegativeAndFinishQuickly) {
  EconomyEnv env;
  EXPECT_TRUE(Holds(BigNumber(-5), 0, 0));
  EXPECT_TRUE(Holds(BigNumber(std::numeric_limits<double>::quiet_NaN()), 0, 0));
  BigNumber n(3);
  n.Add(-10.0);
  // 3 plus -10 would be -7, which is held as zero.
  EXPECT_TRUE(Holds(n, 0, 0));
  // Overflowing the mantissa or comparing across a huge unit gap must not hang.
  BigNumber huge(DBL_MAX);
  huge.Times(DBL_MAX);
  // DBL_MAX is about 1.8e308, so its square, about 3e616, fits no double and has to be capped.
  EXPECT_TRUE(std::isfinite(huge.Number()));
  // Past the units table the value is held as the top.
  EXPECT_TRUE(Holds(huge, BigNumber::kBalanceLimit, BigNumber::kMaxUnits));
  // Stepping through the units one at a time would take a hundred million rounds here.
  EXPECT_TRUE(BigNumber(1, 100000000) >= BigNumber(1));
  // Zero stays zero whatever its units.
  EXPECT_FALSE(BigNumber(0, 100000000) > BigNumber(1));
}
