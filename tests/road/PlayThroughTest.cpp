// A rider that starts with two segments plays every hand-made level and a
// stretch of generated ones in the real game (headless), steering with a
// finger on the battle screen, and must win each.
#include <gtest/gtest.h>

#include "frontend/tools/PlayBot.h"
#include "tests/road/RoadTestEnv.h"

using namespace tovrin;

class PlayThrough : public ::testing::TestWithParam<int> {};

TEST_P(PlayThrough, ANewRiderWins) {
  const int lv = GetParam();
  BotOptions opt;
  opt.resources = roadtest::GameResources();
  BotOutcome o = PlayBot(opt).Play(lv);
  ASSERT_TRUE(o.ended) << "level " << lv << " did not end: " << o.cause << " at " << o.distance;
  EXPECT_TRUE(o.won) << "level " << lv << ": " << o.cause << " (" << o.what << ") at " << o.distance << " of "
                     << o.roadLength;
  RecordProperty("multiplier", std::to_string(o.multiplier));
  // A good run on a hand-made level pays at least three times its coins.
  if (lv <= 11) {
    EXPECT_GE(o.multiplier, 3.0) << "level " << lv;
  }
  EXPECT_GT(o.runSeconds, 0.0);
}

INSTANTIATE_TEST_SUITE_P(HandMade, PlayThrough, ::testing::Range(1, 12));
INSTANTIATE_TEST_SUITE_P(Generated, PlayThrough, ::testing::Range(12, 37));
