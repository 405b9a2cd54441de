// `tovrin level check` warns about levels whose growth pads cannot lift a new
// rider above x1, without failing the check.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "tests/road/RoadTestEnv.h"

using namespace tovrin;

namespace {
// Runs the binary through the shell with stderr merged into stdout, so warnings land in out
// wherever they are printed. Returns the exit status, or -1 when the pipe did not open or the
// process did not exit normally.
int Tovrin(const std::string& args, std::string& out) {
  std::string cmd = std::string(TOVRIN_BINARY) + " " + args + " --resources " + roadtest::GameResources() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  out.clear();
  char buf[4096];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  int rc = p ? pclose(p) : -1;
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
}  // namespace

TEST(LevelCheckWarning, LevelsWithoutGrowthPadsAreNamedButPass) {
  std::string out;
  EXPECT_EQ(Tovrin("level check --from 45 --to 49", out), 0) << out;
  EXPECT_NE(out.find("level 46: warning: pads: its growth pads cannot lift a new rider above x1"), std::string::npos)
      << out;
  EXPECT_NE(out.find("level 48: warning: pads:"), std::string::npos) << out;
  // Level 47 lies inside the range but has nothing to warn about, so no line may name it.
  EXPECT_EQ(out.find("level 47:"), std::string::npos) << out;
  EXPECT_NE(out.find("checked levels 45 to 49: no problems; warnings for levels 46, 48"), std::string::npos) << out;

  struct Case {
    int level;
    bool warned;
  } cases[] = {{46, true}, {47, false}, {1, false}, {11, false}};
  for (auto& c : cases) {
    ASSERT_EQ(Tovrin("level show " + std::to_string(c.level) + " --json", out), 0) << out;
    auto j = nlohmann::json::parse(out);
    // The key must be there for every case, so a level without warnings has an empty list, not a
    // missing one.
    ASSERT_TRUE(j.contains("warnings")) << c.level;
    EXPECT_EQ(!j["warnings"].empty(), c.warned) << c.level << ": " << j["warnings"].dump();
    if (c.warned) {
      EXPECT_EQ(j["warnings"][0]["kind"], "pads");
    }
  }
}
