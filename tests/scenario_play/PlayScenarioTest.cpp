#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/scenario/Headless.h"

using namespace tovrin::test;
namespace fs = std::filesystem;

namespace {

// A finger: it taps the main screen and drags a little, lets go, then taps
// where the end screen's Next button sits once a second, which steers
// nothing during a run and starts the next run on the main screen.
std::string FingerScript() {
  std::ostringstream s;
  s << "# tap the main screen, then drag\n"
       "2.0 down 540 1100\n"
       "2.2 move 580 1100\n"
       "2.4 move 620 1100\n"
       "2.6 move 580 1100\n"
       "2.8 move 540 1100\n"
       "3.0 up 540 1100\n";
  for (int t = 6; t <= 110; ++t) s << t << ".0 down 560 730\n" << t << ".1 up 560 730\n";
  return s.str();
}

std::string WindowStep(const nlohmann::json& e) {
  return e["name"].get<std::string>() + (e["open"].get<bool>() ? "+" : "-");
}

TEST(PlayScenario, AFingerWinsLevelOneAndGoesOnToLevelTwo) {
  auto work = TempDir("play");
  fs::remove_all(work);
  auto r = RunHeadless({"--seconds", "115", "--data-dir", (work / "data").string()}, work, FingerScript());
  ASSERT_EQ(r.exitCode, 0) << r.output;

  // App states.
  std::vector<std::string> states;
  for (auto& e : Events(r, "state")) states.push_back(e["from"].get<std::string>() + ">" + e["to"].get<std::string>());
  ASSERT_GE(states.size(), 7u) << r.traceText.substr(0, 4000);
  EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 7),
            (std::vector<std::string>{"None>Loading", "Loading>Main", "Main>Battle", "Battle>GameOver",
                                      "GameOver>Main", "Main>Main", "Main>Battle"}));

  // The first run is won on level 1 with no other help.
  auto ends = Events(r, "run_end");
  ASSERT_GE(ends.size(), 1u);
  EXPECT_EQ(ends[0]["success"], true);
  EXPECT_EQ(ends[0]["level_before"], 1);
  EXPECT_EQ(ends[0]["level_after"], 2);

  // The play windows open and close in the order of the states, with the
  // end of the run inside the battle screen's time.
  std::vector<std::string> steps;
  for (auto& e : r.trace) {
    if (e["event"] == "run_end") steps.push_back("run_end");
    if (e["event"] != "window") continue;
    std::string name = e["name"];
    if (name == "MainWindow" || name == "BattleWindow" || name == "GameOverWindow") steps.push_back(WindowStep(e));
  }
  ASSERT_GE(steps.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 12),
            (std::vector<std::string>{"MainWindow+", "MainWindow-", "BattleWindow+", "run_end", "BattleWindow-",
                                      "GameOverWindow+", "GameOverWindow-", "MainWindow+", "MainWindow-",
                                      "MainWindow+", "MainWindow-", "BattleWindow+"}));

  // Then the next level's road: the second run is played on level 2.
  ASSERT_GE(ends.size(), 2u) << "the second run did not end in time";
  EXPECT_EQ(ends[1]["level_before"], 2);

  // The screens' own templates are all there.
  for (auto& e : Events(r, "log")) {
    std::string text = e["text"];
    EXPECT_EQ(text.find("UIPanel"), std::string::npos) << text;
    EXPECT_EQ(text.find("窗口"), std::string::npos) << text;
    EXPECT_EQ(text.find("lacks"), std::string::npos) << text;
  }
  fs::remove_all(work);
}

// One run from level 3 and then a tap once a second where both Next and
// Restart sit, so that the run ends in a reset whatever its outcome.
std::string OneRunScript() {
  std::ostringstream s;
  s << "1.0 down 540 1100\n1.1 up 540 1100\n";
  for (int t = 4; t <= 60; ++t) s << t << ".0 down 560 650\n" << t << ".1 up 560 650\n";
  return s.str();
}

int Count(const HeadlessResult& r, const std::string& window, bool open) {
  int n = 0;
  for (auto& e : Events(r, "window"))
    if (e["name"] == window && e["open"] == open) ++n;
  return n;
}

TEST(PlayScenario, TheRatePromptComesOnceFromLevelThreeAndNotAgainAfterARestart) {
  auto work = TempDir("rate");
  fs::remove_all(work);
  const std::string data = (work / "data").string();
  auto first = RunHeadless({"--seconds", "62", "--data-dir", data, "--pref", "3_Level=int:3"}, work, OneRunScript());
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_GE(Events(first, "run_end").size(), 1u);
  EXPECT_EQ(Count(first, "RateWindow", true), 1) << "the first reset from level 3 asks";

  auto again = RunHeadless({"--seconds", "62", "--data-dir", data}, work, OneRunScript());
  ASSERT_EQ(again.exitCode, 0) << again.output;
  ASSERT_GE(Events(again, "run_end").size(), 1u);
  bool reset = false;
  for (auto& e : Events(again, "state")) reset = reset || (e["from"] == "GameOver" && e["to"] == "Main");
  EXPECT_TRUE(reset) << "the second start must reach a reset too";
  EXPECT_EQ(Count(again, "RateWindow", true), 0) << "never again, also after a restart";
  fs::remove_all(work);
}

}  // namespace
