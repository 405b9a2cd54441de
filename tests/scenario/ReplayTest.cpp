// Recordings (`--record`) replay to the same trace; scripts may say which
// screen they were made for.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/SdkSystem.h"
#include "frontend/headless/InputScript.h"
#include "frontend/headless/Replay.h"
#include "tests/scenario/Headless.h"

using namespace tovrin::test;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A tap that starts a run and a drag that opens the stick and closes it a little.
const char* kSteer =
    "1.0 down 540 900\n1.1 move 600 900\n1.2 move 660 900\n1.5 move 700 900\n2.2 key h down\n2.3 key h up\n"
    "3.0 move 640 900\n6.0 up 640 900\n";

}  // namespace

TEST(Replay, HeadlessRecordingReplaysToTheSameTraceByteForByte) {
  // A plain script on the fixed 1/60 s clock, and a recording of live play
  // (frames of their own lengths, saved values at start, a name that needs
  // escaping) on the game's clock.
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> args;
  } cases[] = {
      {"fixed", kSteer, {"--seconds", "14"}},
      {"live",
       std::string("screen 540 960\npref Probe%20key=text:a%23b\n0 frame 0.02\n2 frame 0.0125\n7.5 frame 0.05\n") +
           "1 down 270 450\n1.3 move 330 450\n1.6 move 350 450\n5 up 350 450\n14 end\n",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto work = TempDir(std::string("replay_") + c.name);
    fs::remove_all(work);
    auto rec1 = work / "rec1.txt", rec2 = work / "rec2.txt";
    auto args = c.args;
    args.insert(args.end(), {"--data-dir", (work / "d1").string(), "--record", rec1.string()});
    auto first = RunHeadless(args, work / "a", c.script);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(Events(first, "run_end").size(), 1u) << first.traceText;

    // The replay needs nothing but the recording and a fresh data folder.
    auto again = RunHeadless({"--input", rec1.string(), "--data-dir", (work / "d2").string(), "--record", rec2.string()},
                             work / "b");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.traceText, first.traceText);
    EXPECT_EQ(ReadFile(rec2), ReadFile(rec1)) << "a replay records itself the same";
    EXPECT_EQ(again.output.find("input script"), std::string::npos) << again.output;  // every line read
    fs::remove_all(work);
  }
}

TEST(Replay, RecordingCarriesTheSavedValuesItStartedWith) {
  auto work = TempDir("replay_prefs");
  fs::remove_all(work);
  auto rec = work / "rec.txt";
  auto first = RunHeadless({"--seconds", "20", "--data-dir", (work / "d1").string(), "--pref", "3_Level=int:3",
                            "--record", rec.string()},
                           work / "a", kSteer);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto ends = Events(first, "run_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["level_before"], 3);
  EXPECT_NE(ReadFile(rec).find("\npref 3_Level=int:3\n"), std::string::npos) << ReadFile(rec);
  auto again = RunHeadless({"--input", rec.string(), "--data-dir", (work / "d2").string()}, work / "b");
  EXPECT_EQ(again.traceText, first.traceText);
  fs::remove_all(work);
}

TEST(Replay, DeclaredScreenScalesTheCoordinates) {
  // The same gestures written for a half-size screen and for the real one.
  auto work = TempDir("replay_screen");
  fs::remove_all(work);
  const std::string full = "1.0 down 540 900\n1.2 move 660 900\n1.5 move 720 900\n6 up 720 900\n";
  const std::string half = "screen 540 960\n1.0 down 270 450\n1.2 move 330 450\n1.5 move 360 450\n6 up 360 450\n";
  auto a = RunHeadless({"--seconds", "14", "--data-dir", (work / "d1").string()}, work / "a", full);
  auto b = RunHeadless({"--seconds", "14", "--screen", "1080x1920", "--data-dir", (work / "d2").string()}, work / "b",
                       half);
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(b.exitCode, 0) << b.output;
  ASSERT_EQ(Events(a, "run_end").size(), 1u);
  EXPECT_EQ(b.traceText, a.traceText);
  fs::remove_all(work);
}

TEST(Replay, ProblemsAreReported) {
  auto work = TempDir("replay_bad");
  fs::remove_all(work);
  auto rec = work / "rec.txt";
  auto made = RunHeadless({"--frames", "30", "--data-dir", (work / "d1").string(), "--record", rec.string()},
                          work / "a", kSteer);
  ASSERT_EQ(made.exitCode, 0) << made.output;

  // Other content than the recording's: the replay says so, in the log and the trace.
  std::string text = ReadFile(rec);
  auto at = text.find("content ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 8, 16, "0123456789abcdef");
  std::ofstream(work / "other.txt") << text;
  auto other = RunHeadless({"--input", (work / "other.txt").string(), "--data-dir", (work / "d2").string()}, work / "b");
  EXPECT_EQ(other.exitCode, 0);
  EXPECT_NE(other.output.find("was made with content 0123456789abcdef"), std::string::npos) << other.output;
  EXPECT_NE(other.traceText.find("the replay may differ"), std::string::npos);

  // A recording that cannot be written stops the run before it starts.
  auto blocked = RunHeadless({"--frames", "5", "--data-dir", (work / "d3").string(), "--record",
                              (work / "no/such/folder/rec.txt").string()},
                             work / "c");
  EXPECT_EQ(blocked.exitCode, 2);
  EXPECT_NE(blocked.output.find("cannot write the recording"), std::string::npos) << blocked.output;
  EXPECT_TRUE(blocked.trace.empty());

  // Bad recording lines are refused before the run, naming the first.
  auto bad = RunHeadless({"--frames", "5", "--data-dir", (work / "d4").string()}, work / "d",
                         "1 down 5 5\nscreen 0 960\n0 frame 0\npref a%2\nads always\n1 focus sideways\n");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("input.txt:2: \"screen\" needs W H"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("(and 4 more bad lines)"), std::string::npos) << bad.output;
  fs::remove_all(work);
}

TEST(Replay, AdCloseLinesCloseAVideoThatWaitsForThePlayer) {
  // What a window recording does with a video: the stand-in keeps it up
  // after its end until the recorded close.
  std::vector<std::string> errors;
  tovrin::InputScript script = tovrin::InputScript::Parse("ads manual\n8 ad close\n", errors);
  ASSERT_TRUE(errors.empty());
  eng::sdk::SdkSystem::ResetAll();
  eng::World world;
  tovrin::replay::Begin(script, "recording.txt", std::string(TOVRIN_SOURCE_DIR) + "/resources");
  EXPECT_FALSE(eng::sdk::AdMediation::GetSettings().autoClose);
  eng::sdk::AdMediation::Init("");
  tovrin::InputPlayer player(script);
  int frame = 0;
  auto until = [&](double t) {
    for (; frame / 60.0 < t; ++frame) {
      player.ApplyUntil(frame / 60.0);
      world.Frame(1.0f / 60);
    }
  };
  until(1.0);
  ASSERT_TRUE(eng::sdk::AdMediation::IsRewardedVideoAvailable());
  eng::sdk::AdMediation::ShowRewardedVideo();
  until(7.9);
  EXPECT_TRUE(eng::sdk::AdMediation::IsShowingVideo()) << "a finished video waits for the close";
  until(8.1);
  EXPECT_FALSE(eng::sdk::AdMediation::IsShowingVideo());
  eng::sdk::SdkSystem::ResetAll();
}
