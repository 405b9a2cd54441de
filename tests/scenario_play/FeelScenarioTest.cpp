// What a player hears and is taught, seen from the trace: the sound that
// ends a run, and the drag hint of a first run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenario/Headless.h"

using namespace tovrin::test;
namespace fs = std::filesystem;

namespace {

const char* kTapOnly = "1.0 down 540 900\n1.05 up 540 900\n";
// A tap to start, then a drag to the right from 2.1 s on.
const char* kTapThenDrag =
    "1.0 down 540 900\n1.05 up 540 900\n2.0 down 540 900\n2.1 move 600 900\n2.2 move 700 900\n2.5 up 700 900\n";

std::vector<std::string> SoundsAtFrame(const HeadlessResult& r, int frame) {
  std::vector<std::string> out;
  for (auto& e : Events(r, "sound"))
    if (e["frame"] == frame) out.push_back(e["name"]);
  return out;
}

struct HintWindow {
  double openAt = -1, closeAt = -1;
  int opens = 0;
};

HintWindow WindowTimes(const HeadlessResult& r, const std::string& name) {
  HintWindow w;
  for (auto& e : Events(r, "window")) {
    if (e["name"] != name) continue;
    if (e["open"] == true) {
      ++w.opens;
      if (w.openAt < 0) w.openAt = e["t"];
    } else if (w.closeAt < 0) {
      w.closeAt = e["t"];
    }
  }
  return w;
}

double StateTime(const HeadlessResult& r, const std::string& to) {
  for (auto& e : Events(r, "state"))
    if (e["to"] == to) return e["t"];
  return -1;
}

TEST(FeelScenario, AWonRunPlaysTheWinSoundAndALostOneTheFailSound) {
  // Level 1 is won untouched; level 5 puts a saw in the way of a closed stick.
  struct Case {
    int level;
    bool success;
    const char* sound;
    const char* other;
  };
  const Case cases[] = {{1, true, "win", "fail"}, {5, false, "fail", "win"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    auto work = TempDir("feel_end" + std::to_string(c.level));
    fs::remove_all(work);
    auto r = RunHeadless({"--seconds", "30", "--data-dir", (work / "data").string(), "--pref",
                          "3_Level=int:" + std::to_string(c.level)},
                         work, kTapOnly);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto ends = Events(r, "run_end");
    ASSERT_EQ(ends.size(), 1u) << r.traceText;
    EXPECT_EQ(ends[0]["success"], c.success);
    // The sound starts in the frame the run ends, and only the right one plays.
    auto atEnd = SoundsAtFrame(r, ends[0]["frame"]);
    EXPECT_NE(std::find(atEnd.begin(), atEnd.end(), c.sound), atEnd.end()) << r.traceText;
    for (auto& e : Events(r, "sound")) EXPECT_NE(e["name"], c.other);
    fs::remove_all(work);
  }
}

TEST(FeelScenario, EverySoundTheGameStartsIsShipped) {
  auto work = TempDir("feel_clips");
  fs::remove_all(work);
  auto r = RunHeadless({"--seconds", "25", "--data-dir", (work / "data").string(), "--pref", "3_Level=int:4"}, work,
                       kTapThenDrag);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto sounds = Events(r, "sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0]["name"], "music") << "the music starts with the game";
  bool grind = false;
  for (auto& e : sounds) {
    const std::string name = e["name"];
    grind = grind || name == "grind";
    EXPECT_TRUE(fs::exists(fs::path(TOVRIN_SOURCE_DIR) / "resources/Sound" / (name + ".wav"))) << name;
  }
  EXPECT_TRUE(grind) << "the open stick rode level 4's first rail without a grind:\n" << r.traceText;
  EXPECT_TRUE(Events(r, "log").empty()) << r.traceText;
  fs::remove_all(work);
}

TEST(FeelScenario, TheFirstLevelShowsTheDragHintUntilTheFirstDrag) {
  auto work = TempDir("feel_drag");
  fs::remove_all(work);
  auto data = (work / "data").string();

  // Untouched: the hint comes with the run and goes when the run does.
  auto still = RunHeadless({"--seconds", "16", "--data-dir", data + "_still"}, work / "still", kTapOnly);
  ASSERT_EQ(still.exitCode, 0) << still.output;
  HintWindow h = WindowTimes(still, "DragHintWindow");
  EXPECT_EQ(h.opens, 1);
  EXPECT_DOUBLE_EQ(h.openAt, StateTime(still, "Battle"));
  EXPECT_NEAR(h.closeAt, StateTime(still, "GameOver"), 0.02);  // within a frame

  // Dragged: it closes with the drag's first move.
  auto dragged = RunHeadless({"--seconds", "16", "--data-dir", data}, work, kTapThenDrag);
  ASSERT_EQ(dragged.exitCode, 0) << dragged.output;
  h = WindowTimes(dragged, "DragHintWindow");
  EXPECT_EQ(h.opens, 1);
  EXPECT_DOUBLE_EQ(h.openAt, StateTime(dragged, "Battle"));
  EXPECT_GE(h.closeAt, 2.1);
  EXPECT_LT(h.closeAt, 2.2);

  // Once the player has dragged, level 2 starts without it.
  auto next = RunHeadless({"--seconds", "4", "--data-dir", data}, work, kTapOnly);
  ASSERT_EQ(next.exitCode, 0) << next.output;
  ASSERT_GE(StateTime(next, "Battle"), 0);
  EXPECT_EQ(WindowTimes(next, "DragHintWindow").opens, 0) << next.traceText;
  fs::remove_all(work);
  fs::remove_all(data + "_still");
}

TEST(FeelScenario, TheRailHintShowsOnceBeforeTheFirstRail) {
  auto work = TempDir("feel_rail");
  fs::remove_all(work);
  auto r = RunHeadless({"--seconds", "25", "--data-dir", (work / "data").string(), "--pref", "3_Level=int:4"}, work,
                       kTapThenDrag);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  HintWindow h = WindowTimes(r, "RailHintWindow");
  ASSERT_EQ(h.opens, 1) << r.traceText;
  double firstGrind = -1;
  for (auto& e : Events(r, "sound"))
    if (e["name"] == "grind") {
      firstGrind = e["t"];
      break;
    }
  ASSERT_GT(firstGrind, 0);
  EXPECT_LT(h.openAt, firstGrind);
  EXPECT_GT(h.openAt, firstGrind - 4.0) << "shown too early to mean that rail";
  EXPECT_NEAR(h.closeAt - h.openAt, 2.5, 0.02);
  fs::remove_all(work);
}

}  // namespace
