// The development keys work only when the game is started with --dev.
#include <gtest/gtest.h>

#include "tests/scenario/Headless.h"

using namespace tovrin::test;
namespace fs = std::filesystem;

TEST(DevKeys, HoldingHGrowsTheStickOnlyWithDev) {
  // Level 1 is won with no steering; H held for two seconds of the ride adds
  // four segments, which climb four more stairs at the finish.
  const std::string tap = "0.5 down 540 900\n0.55 up 540 900\n";
  const std::string holdH = tap + "2 key h down\n4 key h up\n";
  auto multiplier = [](const std::string& name, const std::string& input, bool dev) {
    auto work = TempDir(name);
    fs::remove_all(work);
    std::vector<std::string> args = {"--seconds", "40", "--data-dir", (work / "data").string()};
    if (dev) args.push_back("--dev");
    auto r = RunHeadless(args, work, input);
    fs::remove_all(work);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto ends = Events(r, "run_end");
    EXPECT_EQ(ends.size(), 1u) << name;
    if (ends.empty()) return -1.0;
    EXPECT_TRUE(ends[0]["success"].get<bool>()) << name;
    return ends[0]["multiplier"].get<double>();
  };
  const double plain = multiplier("dev_plain", tap, false);
  EXPECT_EQ(multiplier("dev_off", holdH, false), plain);
  EXPECT_GE(multiplier("dev_on", holdH, true), plain + 3);
}
