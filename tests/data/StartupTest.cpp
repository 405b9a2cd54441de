/*
 * Runs the whole start-up routine on a set of resources that lacks three of the five tables. The
 * log gives the order of loading and shows that a missing table neither stops the routine nor
 * keeps later tables from loading. The second test checks that a new environment starts with empty
 * row caches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/RefDataMgr.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefSkin.h"
#include "game/data/RefTask.h"
#include "game/data/RefUnits.h"
#include "game/economy/BigNumber.h"
#include "tests/data/DataTestEnv.h"

using namespace tovrin;
using eng::log::Level;

TEST(RefDataStartup, LoadsTheTablesInOrderAndEndsWhateverIsMissing) {
  // Only the skin and sign tables exist here.
  test::CleanGame env(test::DataFixture("no_units"));
  eng::log::Capture log;
  ASSERT_GE(env.LoadTables(), 0) << "the start-up routine did not end";

  std::vector<std::string> info;
  for (const auto& l : log.lines())
    if (l.level == Level::Info) info.push_back(l.text);
  // The full list of info lines is compared, so it fixes the order too. A missing table still gets
  // its end line, with a count of 0.
  EXPECT_EQ(info, (std::vector<std::string>{
                      "RefDataMgr Init Start!!!",
                      "LoadTable:<sign> end !!! cnt:1",
                      "LoadTable:<shop> end !!! cnt:0",
                      "LoadTable:<task> end !!! cnt:0",
                      "LoadTable:<units> end !!! cnt:0",
                      "LoadTable:<skin> end !!! cnt:2",
                      "RefDataMgr Init End!!!",
                  }));
  for (const char* missing : {"shop", "task", "units"})
    EXPECT_TRUE(log.Has(Level::Error, std::string("Failed Load_RefData from refdata/") + missing)) << missing;
  EXPECT_EQ(log.Count(Level::Error), 3);
  EXPECT_EQ(RefDataMgr::pendings, 0);

  // CR LF line ends load like LF ones.
  ASSERT_NE(RefSkin::GetRef(3101), nullptr);
  EXPECT_EQ(RefSkin::GetRef(3101)->SkinType, SkinType::Player);
  EXPECT_EQ(RefSign::GetRef(1)->RewardNum, 100);

  // Without a units table big numbers show no suffix.
  EXPECT_EQ(BigNumber(1234).ToRoundString(), "1.2");
  // The units change the text only: 1234567 is still shown in thousands, 1234.567 rounded to
  // 1,235.
  EXPECT_EQ(BigNumber(1234567).ToString(), "1,235");
}

TEST(RefDataStartup, EachTestStartsWithEmptyCaches) {
  {
    test::CleanGame env;
    env.LoadTables();
    // Makes sure there was something to clear, or the zeros below would prove nothing.
    EXPECT_GT(RefSkin::cacheMap().size(), 0u);
  }
  test::CleanGame env(test::DataFixture("no_units"));
  // LoadTables is not called for this environment, so a row found here could only be left over
  // from the first.
  EXPECT_EQ(RefSkin::cacheMap().size(), 0u);
  EXPECT_EQ(RefUnits::cacheMap().size(), 0u);
}
