// The game's shared-library form (libmain.so, entered through SDL_main as
// SDL's Android activity enters it) plays as the program does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/scenario/Headless.h"

#ifdef TOVRIN_LAUNCHER
using namespace tovrin::test;
namespace fs = std::filesystem;

namespace {
// The emulator goes in front only when one is configured, and unquoted, so it may be a command
// with its own arguments. args is pasted in as it stands too, so callers quote each path
// themselves.
std::string Launch(const std::string& args) {
  std::string emu = TOVRIN_EMULATOR;
  return (emu.empty() ? "" : emu + " ") + ShellQuote(TOVRIN_LAUNCHER) + " " + args;
}
std::string ReadAll(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(LibMain, TheLauncherPlaysAScriptedLevelOneAsTheProgramDoes) {
  auto work = TempDir("libmain");
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string tap = "1.0 down 540 900\n1.1 move 560 900\n30 up 560 900\n";
  auto program = RunHeadless({"--seconds", "30", "--data-dir", (work / "a").string()}, work / "a", tap);
  ASSERT_EQ(program.exitCode, 0) << program.output;

  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // launcher reads it.
  std::ofstream(work / "tap.txt") << tap;
  std::string cmd = Launch("--lib " + ShellQuote(TOVRIN_LIBMAIN) + " run --headless --resources " +
                           ShellQuote(std::string(TOVRIN_SOURCE_DIR) + "/resources") + " --data-dir " +
                           ShellQuote((work / "b").string()) + " --seconds 30 --input " +
                           ShellQuote((work / "tap.txt").string()) + " --trace " +
                           ShellQuote((work / "lib.jsonl").string()) + " > " + ShellQuote((work / "out.txt").string()) +
                           " 2>&1");
  int rc = std::system(cmd.c_str());
  // The exit status means something only after a normal exit, so a launcher ended by a signal
  // fails here first.
  ASSERT_TRUE(WIFEXITED(rc));
  ASSERT_EQ(WEXITSTATUS(rc), 0) << ReadAll(work / "out.txt");
  std::string trace = ReadAll(work / "lib.jsonl");
  // Only the program's own trace is searched for the win; the equality below carries the result
  // over to the library's run.
  auto ends = Events(program, "run_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0]["success"].get<bool>());  // level 1 won
  EXPECT_EQ(trace, program.traceText);
  fs::remove_all(work);
}

TEST(LibMain, AMissingLibrarySaysSoInOneLine) {
  auto work = TempDir("libmain_missing");
  fs::remove_all(work);
  fs::create_directories(work);
  std::string cmd = Launch("--lib " + ShellQuote((work / "nothing.so").string()) + " > " +
                           ShellQuote((work / "out.txt").string()) + " 2>&1");
  int rc = std::system(cmd.c_str());
  // A launcher killed by a signal becomes -1, so a crash cannot pass for the expected exit status
  // 1.
  EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1);
  std::string out = ReadAll(work / "out.txt");
  // Counting newlines wants exactly one finished line: a message without its newline counts 0, and
  // an extra line counts 2.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("cannot load"), std::string::npos) << out;
  fs::remove_all(work);
}
#endif
