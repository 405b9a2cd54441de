// A window session recorded with `play --record` replays headless to the
// same run. Skipped where xvfb-run is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Wraps a string in single quotes for the shell command lines below. A quote inside closes the
// quoting, adds an escaped quote and opens it again, so a'b becomes 'a'\''b'.
std::string Q(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A file that can't be opened gives an empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// Finds the event, then widens the match to its whole line. With no newline after it, npos minus
// `from` is still past the end, so substr stops at the end of the trace.
std::string RunEnd(const std::string& trace) {
  auto at = trace.find("\"event\":\"run_end\"");
  if (at == std::string::npos) return "";
  auto from = trace.rfind('\n', at);
  from = from == std::string::npos ? 0 : from + 1;
  return trace.substr(from, trace.find('\n', at) - from);
}

}  // namespace

TEST(WindowReplay, ScriptedWindowSessionReplaysHeadlessToTheSameRun) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  fs::path dir = fs::temp_directory_path() / ("tovrin_winreplay_" + std::to_string(getpid()));
  // A process id can come round again, so leftovers under the same name are cleared first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Written for a 540 x 960 screen, played in a window half that size.
  std::ofstream(dir / "in.txt") << "screen 540 960\n1.0 down 270 420\n1.5 move 330 420\n2.0 move 390 420\n"
                                   "3.0 move 350 420\n6 up 350 420\n";
  const fs::path rec = dir / "rec.txt", windowTrace = dir / "window.jsonl", replayTrace = dir / "replay.jsonl";
  // Each run gets its own data directory, d1 here and d2 below, so the replay can't start from
  // what the window run saved.
  std::string play = "xvfb-run -a -s \"-screen 0 1280x1024x24\" env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 "
                     "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                     Q(TOVRIN_BINARY) + " play --screen 270x480 --frames 740 --data-dir " + Q((dir / "d1").string()) +
                     " --input " + Q((dir / "in.txt").string()) + " --trace " + Q(windowTrace.string()) +
                     " --record " + Q(rec.string()) + " > " + Q((dir / "play.log").string()) + " 2>&1";
  int rc = -1;
  for (int attempt = 0; attempt < 4; ++attempt) {  // parallel tests may race for a display number
    rc = std::system(play.c_str());
    // Only a failed Xvfb start is tried again; other failures leave the loop and reach the assert.
    if (Slurp(dir / "play.log").find("Xvfb failed to start") == std::string::npos) break;
  }
  ASSERT_EQ(rc, 0) << Slurp(dir / "play.log");
  std::string recording = Slurp(rec);
  EXPECT_NE(recording.find("\nscreen 270 480\n"), std::string::npos) << recording;
  // The screen is half as wide and high as the script's, so 270 420 becomes 135 210.
  EXPECT_NE(recording.find("\n1 down 135 210\n"), std::string::npos) << "scaled to the window:\n" << recording;

  std::string replay = Q(TOVRIN_BINARY) + " run --headless --data-dir " + Q((dir / "d2").string()) + " --input " +
                       Q(rec.string()) + " --trace " + Q(replayTrace.string()) + " > " +
                       Q((dir / "replay.log").string()) + " 2>&1";
  ASSERT_EQ(std::system(replay.c_str()), 0) << Slurp(dir / "replay.log");
  std::string window = Slurp(windowTrace), headless = Slurp(replayTrace);
  // Without this, two traces that both lack the event would compare equal as empty strings.
  ASSERT_FALSE(RunEnd(window).empty()) << window;
  EXPECT_EQ(RunEnd(headless), RunEnd(window));
  EXPECT_EQ(headless, window) << "the whole trace, not only the run's end";
  fs::remove_all(dir);
}
