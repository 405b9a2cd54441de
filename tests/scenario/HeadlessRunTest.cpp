/*
 * Plays short runs of the real game and judges them by exit code, printed output, trace and saved
 * data. Each test clears its folder first, so leftovers from an earlier run cannot count. Where
 * two runs share a data folder, the second is meant to find what the first one saved; where they
 * must not affect each other, each has its own.
 */
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "tests/scenario/Headless.h"

using namespace tovrin::test;
namespace fs = std::filesystem;

TEST(HeadlessRun, StartsIntoLoadingAndLogsTheLauncher) {
  auto work = TempDir("start");
  fs::remove_all(work);
  auto r = RunHeadless({"--seconds", "1", "--data-dir", (work / "data").string()}, work);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(" Launch Awake Begin......"), std::string::npos);
  ASSERT_FALSE(r.trace.empty());
  auto states = Events(r, "state");
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states[0]["from"], "None");
  EXPECT_EQ(states[0]["to"], "Loading");
  for (auto& e : r.trace) {
    EXPECT_TRUE(e.contains("t") && e.contains("frame") && e.contains("event"));
  }
  fs::remove_all(work);
}

TEST(HeadlessRun, SameArgumentsSameTrace) {
  std::string traces[2];
  for (int i = 0; i < 2; ++i) {
    // Separate folders keep the second run from starting with the first one's progress. As the
    // paths differ, a path written into the trace would also show up as a difference.
    auto work = TempDir("det" + std::to_string(i));
    fs::remove_all(work);
    auto r = RunHeadless({"--seconds", "20", "--data-dir", (work / "data").string()}, work,
                         "0.5 down 540 900\n0.6 move 700 900\n1.0 up 700 900\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    traces[i] = r.traceText;
    fs::remove_all(work);
  }
  EXPECT_NE(traces[0].find("\"run_end\""), std::string::npos);  // a whole run, not just start-up
  EXPECT_EQ(traces[0], traces[1]);
}

TEST(HeadlessRun, SavedValuesPersistAndBadPrefsAreRefused) {
  auto work = TempDir("persist");
  fs::remove_all(work);
  auto data = (work / "data").string();
  // Saves 41 as the value that the refused run below must leave untouched.
  auto r = RunHeadless({"--frames", "2", "--data-dir", data, "--pref", "probe=int:41"}, work);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // A malformed setting stops the run before it starts, and nothing of it is saved.
  auto bad = RunHeadless({"--frames", "2", "--data-dir", data, "--pref", "probe=int:7", "--pref", "bad=int:x"}, work);
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
  EXPECT_NE(bad.output.find("--pref bad=int:x"), std::string::npos) << bad.output;
  eng::Prefs p;
  ASSERT_TRUE(p.Open(data));
  // The refused run also carried a valid probe=int:7 ahead of the faulty setting; still finding 41
  // shows that settings are saved all together or not at all.
  EXPECT_EQ(p.GetInt("probe", 0), 41);
  EXPECT_FALSE(p.HasKey("bad"));
  fs::remove_all(work);
}

TEST(HeadlessRun, BadInputScriptLinesStopTheRunNamingTheFirst) {
  auto work = TempDir("badinput");
  fs::remove_all(work);
  auto r = RunHeadless({"--frames", "5", "--data-dir", (work / "data").string()}, work,
                       "# a comment\n0.1 jump 3 4\nx down 1 2\n0.2 down 1\n0.3 key h sideways\n0.4 down 5 5\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("input.txt:2: unknown action \"jump\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(and 3 more bad lines)"), std::string::npos) << r.output;
  // The scripts are checked before the data folder is made, so its absence shows that no game was
  // started.
  EXPECT_FALSE(fs::exists(work / "data")) << "the run started";
  fs::remove_all(work);
}

TEST(HeadlessRun, CoinsAndTheLevelWonAreReadBackByTheNextRun) {
  auto work = TempDir("carry");
  fs::remove_all(work);
  auto data = (work / "data").string();
  const std::string tap = "1.0 down 540 900\n1.1 move 560 900\n30 up 560 900\n";
  // Opens the saved data afresh on each call, because another process writes it between calls.
  auto wallet = [&] {
    eng::Prefs p;
    EXPECT_TRUE(p.Open(data));
    // Coins below a thousand keep no units: the mantissa is the amount.
    EXPECT_EQ(p.GetInt("UNITS_KEY3_Coin", 0), 0);
    return std::stod(p.GetString("NUMBER_KEY3_Coin", "0"));
  };
  // The product is cut down to a whole number, not rounded: 25 coins at 1.5 would pay 37.
  auto payout = [](const nlohmann::json& e) {
    return static_cast<double>(static_cast<int>(e["coins"].get<int>() * e["multiplier"].get<double>()));
  };

  auto first = RunHeadless({"--seconds", "30", "--data-dir", data}, work, tap);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto ends = Events(first, "run_end");
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_TRUE(ends[0]["success"].get<bool>());
  double afterFirst = wallet();
  // The data folder was new, so the wallet holds this one payout and nothing else.
  EXPECT_EQ(afterFirst, payout(ends[0]));

  // The same data folder is passed again, which is the only link between the two processes.
  auto second = RunHeadless({"--seconds", "30", "--data-dir", data}, work, tap);
  ASSERT_EQ(second.exitCode, 0);
  auto ends2 = Events(second, "run_end");
  ASSERT_EQ(ends2.size(), 1u);
  EXPECT_EQ(ends2[0]["level_before"], ends[0]["level_after"]);  // the level was read back
  EXPECT_EQ(wallet(), afterFirst + payout(ends2[0]));            // and so was the wallet
  fs::remove_all(work);
}
