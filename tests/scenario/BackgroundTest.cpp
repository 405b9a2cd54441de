// A run that goes to the background and comes back plays on as if it had
// never left: the game stands still while it is away, and the finger held
// across the trip still steers.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/scenario/Headless.h"

using namespace tovrin::test;
namespace fs = std::filesystem;

namespace {
// The trace without its "app" lines.
std::string WithoutApp(const HeadlessResult& r) {
  std::string out;
  for (auto& e : r.trace)
    if (e["event"] != "app") out += e.dump() + "\n";
  return out;
}
}  // namespace

TEST(Background, ARunThatLeavesAndComesBackEndsAsOneThatNeverLeft) {
  auto work = TempDir("background");
  fs::remove_all(work);
  // The finger goes down at 1 s and is held through the trip (5 s to 8 s on
  // the outside clock), so the game itself sees the same 30 s either way.
  auto stay = RunHeadless({"--seconds", "30", "--data-dir", (work / "a").string()}, work / "a",
                          "1.0 down 540 900\n1.1 move 560 900\n30 up 560 900\n");
  auto away = RunHeadless({"--seconds", "33", "--data-dir", (work / "b").string()}, work / "b",
                          "1.0 down 540 900\n1.1 move 560 900\n5 app background\n8 app foreground\n33 up 560 900\n");
  ASSERT_EQ(stay.exitCode, 0) << stay.output;
  ASSERT_EQ(away.exitCode, 0) << away.output;

  auto app = Events(away, "app");
  ASSERT_EQ(app.size(), 2u);
  EXPECT_EQ(app[0]["what"], "background");
  EXPECT_EQ(app[1]["what"], "foreground");
  // No frame ran in between: neither clock moved.
  EXPECT_EQ(app[0]["frame"], app[1]["frame"]);
  EXPECT_EQ(app[0]["t"], app[1]["t"]);
  EXPECT_NEAR(app[0]["t"].get<double>(), 5.0, 1.0 / 60 + 1e-9);

  auto ends = Events(away, "run_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0]["success"].get<bool>());
  EXPECT_EQ(WithoutApp(away), WithoutApp(stay));
  fs::remove_all(work);
}

TEST(Background, AppLinesTakeBackgroundOrForegroundOnly) {
  auto work = TempDir("background_bad");
  fs::remove_all(work);
  for (const char* line : {"1 app\n", "1 app sideways\n", "1 app background now\n"}) {
    auto r = RunHeadless({"--frames", "5", "--data-dir", (work / "data").string()}, work, line);
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_NE(r.output.find("\"app\" needs background|foreground"), std::string::npos) << r.output;
  }
  fs::remove_all(work);
}
