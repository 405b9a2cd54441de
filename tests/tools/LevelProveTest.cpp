// `tovrin level prove`: the bot plays levels through the battle screen's
// pointer and reports each one.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/road/RoadTestEnv.h"

using namespace tovrin;

namespace {
// Reads stdout through the pipe and sends stderr to a file, so that each can be checked apart. The
// file is read after pclose, which waits for the process to end and so for its last output.
// Returns the exit status, or -1 when the pipe did not open or the process ended abnormally.
int Tovrin(const std::string& args, std::string& out, std::string* err = nullptr) {
  roadtest::TempDir tmp("provecmd");
  std::string cmd = std::string(TOVRIN_BINARY) + " " + args + " 2>" + tmp.str() + "/err";
  FILE* p = popen(cmd.c_str(), "r");
  out.clear();
  char buf[4096];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  int rc = p ? pclose(p) : -1;
  if (err) *err = tmp.Read("err");
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Takes each non-empty line as one JSON document. A line that is not JSON makes parse throw, which
// fails the calling test.
std::vector<nlohmann::json> Lines(const std::string& out) {
  std::vector<nlohmann::json> v;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) v.push_back(nlohmann::json::parse(line));
  return v;
}
}  // namespace

TEST(LevelProve, WinsTheFirstFortyLevelsThroughThePointer) {
  std::string out;
  ASSERT_EQ(Tovrin("level prove --from 1 --to 40 --json --jobs 4 --resources " + roadtest::GameResources(), out), 0)
      << out;
  auto lines = Lines(out);
  // Forty level lines and one summary line after them, at index 40.
  ASSERT_EQ(lines.size(), 41u) << out;
  for (int lv = 1; lv <= 40; ++lv) {
    const auto& j = lines[lv - 1];
    EXPECT_EQ(j["level"], lv);  // in level order, whatever worker played it
    for (const char* f : {"won", "multiplier", "coins", "seconds", "cause", "what", "distance", "length"})
      EXPECT_TRUE(j.contains(f)) << f << " in " << j.dump();
    EXPECT_TRUE(j["won"].get<bool>()) << j.dump();
    EXPECT_GE(j["multiplier"].get<double>(), 1.0) << j.dump();
    EXPECT_GT(j["coins"].get<int>(), 0) << j.dump();
    EXPECT_GT(j["seconds"].get<double>(), 5.0) << j.dump();  // game time of the ride, not the tool's
  }
  EXPECT_EQ(lines[40]["summary"], true);
  EXPECT_EQ(lines[40]["won"], 40);
  EXPECT_EQ(lines[40]["lost"], 0);
}

TEST(LevelProve, ALostHandMadeLevelSaysWhatKilledTheRiderAndFails) {
  // Level 1 with every saw group stacked at one spot: no spread gets through.
  roadtest::TempDir res("prove_res");
  res.MirrorGame({"Item/Tovrin/Level_1.txt"});
  res.Put("Item/Tovrin/Level_1.txt",
          "ItemGroup_010 30\nItemGroup_011 30\nItemGroup_018 30\nItemGroup_022 30\nItemGroup_023 30\n");
  // One worker and two must report the same, so the result cannot depend on how levels are shared
  // out.
  for (const char* jobs : {"1", "2"}) {
    std::string out;
    // A lost level gives exit status 1, while arguments that are refused give 2.
    EXPECT_EQ(Tovrin(std::string("level prove --to 2 --json --jobs ") + jobs + " --resources " + res.str(), out), 1)
        << out;
    auto lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    const auto& one = lines[0];
    EXPECT_FALSE(one["won"].get<bool>()) << one.dump();
    EXPECT_EQ(one["cause"], "saw") << one.dump();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(one["what"].get<std::string>().rfind("ItemGroup_0", 0), 0u) << one.dump();
    // The saws stand at 30, so the rider dies a little past that and short of the road's end.
    EXPECT_GT(one["distance"].get<double>(), 30.0) << one.dump();
    EXPECT_LT(one["distance"].get<double>(), one["length"].get<double>()) << one.dump();
    // Level 2 keeps its usual items and is won, so the summary lists level 1 alone.
    EXPECT_TRUE(lines[1]["won"].get<bool>());
    EXPECT_EQ(lines[2]["hand_made_lost"], nlohmann::json::array({1}));
  }
  // Without --json the same loss has to show in the plain text report.
  std::string text;
  EXPECT_EQ(Tovrin("level prove --to 1 --jobs 1 --resources " + res.str(), text), 1);
  EXPECT_NE(text.find("level    1  lost"), std::string::npos) << text;
  EXPECT_NE(text.find("hand-made levels lost: 1"), std::string::npos) << text;
}

TEST(LevelProve, RefusesBadRangesWithOneLine) {
  struct Case {
    std::string args;
  } cases[] = {{"--from 5 --to 4"}, {"--to 0"}, {"--from x"}, {"--jobs -1"}, {"--resources /nonexistent/tovrin"}};
  for (auto& c : cases) {
    std::string out, err;
    std::string args = "level prove " + c.args;
    // The game's resources are added unless the case names its own folder, so the argument under
    // test is the only bad one.
    if (c.args.find("--resources") == std::string::npos) args += " --resources " + roadtest::GameResources();
    EXPECT_EQ(Tovrin(args, out, &err), 2) << c.args << ": " << out << err;
    EXPECT_TRUE(out.empty()) << c.args << ": " << out;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << ": " << err;
  }
}
