/*
 * Checks the content of the shipped tables rather than the loader. The fixture loads them through
 * the start-up routine before each test, and the tests then walk the row caches for rules that
 * hold between rows and between tables: unbroken numbering, references that lead to existing rows,
 * and unit suffixes that reach up to the largest double.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <map>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "game/app/GameType.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefSkin.h"
#include "game/data/RefTask.h"
#include "game/data/RefUnits.h"
#include "game/economy/BigNumber.h"
#include "tests/data/DataTestEnv.h"

using namespace tovrin;
using eng::log::Level;

// Every shipped table loads through the real loader without a single report.
class ShippedTables : public ::testing::Test {
 protected:
  test::CleanGame env;
  void SetUp() override {
    eng::log::Capture log;
    // A result of -1 means the routine did not end within its frame limit. The failed ASSERT in
    // SetUp then keeps the test body from running on half-loaded tables.
    ASSERT_GE(env.LoadTables(), 0);
    for (const auto& l : log.lines())
      EXPECT_EQ(l.level, Level::Info) << l.text;
  }
};

TEST_F(ShippedTables, SkinsAreTheGameTypesAndEveryStickBringsItsRider) {
  std::vector<int> sticks;
  std::set<int> riders;
  int freeSticks = 0;
  for (const auto& [id, skin] : RefSkin::cacheMap()) {
    EXPECT_EQ(id, skin->SkinId);
    // Integer division drops the last three digits of the id, so 3001 gives 3.
    EXPECT_EQ(skin->SkinId / 1000, static_cast<int>(GameType::Tovrin)) << id;
    ASSERT_TRUE(skin->SkinType == SkinType::Item || skin->SkinType == SkinType::Player) << id;
    if (skin->SkinType == SkinType::Item) {
      sticks.push_back(id);
      if (skin->UnLockType == UnLockType::None) ++freeSticks;
    } else {
      riders.insert(id);
      EXPECT_EQ(skin->OtherID, 0) << "a rider brings no stick: " << id;
    }
  }
  ASSERT_GE(sticks.size(), 8u);
  // The map is walked in table order, so this asks for 3001, 3002, 3003 and so on without a gap,
  // and in that order in the table.
  for (size_t i = 0; i < sticks.size(); ++i) EXPECT_EQ(sticks[i], 3001 + static_cast<int>(i));
  EXPECT_EQ(freeSticks, 1);
  EXPECT_EQ(RefSkin::GetRef(3003)->OtherID, 0);
  for (int id : sticks) {
    int rider = RefSkin::GetRef(id)->OtherID;
    // 3003 is the one stick without a rider; its OtherID was checked to be 0 above.
    if (id == 3003) continue;
    EXPECT_TRUE(riders.count(rider)) << "stick " << id << " rides with " << rider;
  }
}

TEST_F(ShippedTables, UnitsAreNumberedFromZeroAndCoverEveryDouble) {
  const auto& units = RefUnits::cacheMap();
  std::set<std::string> parts;
  int expected = 0;
  for (const auto& [id, row] : units) {
    EXPECT_EQ(id, expected++);
    EXPECT_FALSE(row->Part.empty()) << id;
    EXPECT_TRUE(parts.insert(row->Part).second) << "suffix used twice: " << row->Part;
  }
  EXPECT_EQ(units.Find(0)->Part, "K");
  EXPECT_EQ(units.Find(3)->Part, "T");
  EXPECT_EQ(units.Find(4)->Part, "aa");
  // The largest double, in every display form, still has its suffix.
  BigNumber most(DBL_MAX);
  for (const std::string& shown : {most.ToString(), most.ToRoundString(), most.To3LengthString()})
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(shown.back()))) << shown;
  // The largest double is about 179.7 times 10^306. Id 0 stands for 10^3 and each id adds three
  // zeros, so 10^306 is id 101, and 179.7 rounds to 180.
  EXPECT_EQ(BigNumber(DBL_MAX).ToRoundString(), "180" + units.Find(101)->Part);
}

TEST_F(ShippedTables, FrameworkTablesHaveSensibleRows) {
  ASSERT_FALSE(RefSign::cacheMap().empty());
  int day = 1;
  for (const auto& [key, row] : RefSign::cacheMap()) {
    EXPECT_EQ(key, day++) << "sign-in days run 1, 2, 3 ...";
    EXPECT_GT(row->RewardNum, 0);
  }
  ASSERT_FALSE(RefShop::cacheMap().empty());
  for (const auto& [key, row] : RefShop::cacheMap()) {
    EXPECT_GT(key, 0);
    EXPECT_FALSE(row->Desc.empty());
    // What Param must hold depends on the unlock type: for Task it is a key of the task table, for
    // Gold just a positive number.
    if (row->UnLockType == UnLockType::Task) {
      EXPECT_NE(RefTask::cacheMap().Find(row->Param), nullptr) << key;
    }
    if (row->UnLockType == UnLockType::Gold) {
      EXPECT_GT(row->Param, 0) << key;
    }
  }
  ASSERT_FALSE(RefTask::cacheMap().empty());
  for (const auto& [key, row] : RefTask::cacheMap()) {
    EXPECT_GT(key, 0);
    EXPECT_NE(row->TaskType, TaskType::Nothing);
    EXPECT_GT(row->Condition, 0);
  }
}
