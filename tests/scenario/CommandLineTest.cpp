// The command line as a user meets it: mistakes are refused before anything
// runs, with exit code 2 and one line naming the argument or file:line.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/prefs/Prefs.h"
#include "tests/scenario/Headless.h"

using namespace tovrin::test;
namespace fs = std::filesystem;

namespace {

// Unlike HeadlessResult, this keeps the two streams apart, so that a test can demand exactly one
// line on stderr.
struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

// Binary mode keeps carriage returns and stray bytes as they are. A file that cannot be opened
// reads as an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs `tovrin ARGS` with no display, so that a bare `tovrin` that got past
// its options stops at once with "no display available".
Outcome Tovrin(const std::string& args, const fs::path& work) {
  // The shell opens the out and err files itself, so their folder must exist before the command
  // starts.
  fs::create_directories(work);
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TOVRIN_RESOURCES=" +
                    ShellQuote(std::string(TOVRIN_SOURCE_DIR) + "/resources") + " " + ShellQuote(TOVRIN_BINARY) +
                    " " + args + " >" + ShellQuote((work / "out").string()) + " 2>" +
                    ShellQuote((work / "err").string()) + " </dev/null";
  int rc = std::system(cmd.c_str());
  Outcome o;
  // A process killed by a signal gives 128 plus the signal number, as a shell reports it: signal
  // 11 becomes 139. A crash therefore cannot pass for the refusal code 2.
  o.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + (WIFSIGNALED(rc) ? WTERMSIG(rc) : 0);
  o.out = ReadAll(work / "out");
  o.err = ReadAll(work / "err");
  return o;
}

// Gives each test a folder named after the test and the process, filled with small input scripts.
// The data folder is named but not created, so its presence later tells whether a game got as far
// as starting.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = TempDir(std::string("cli_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work_);
    fs::create_directories(work_);
    // Already quoted for the shell, so it fits only into command text; file calls in this process
    // use work_ / "data" instead.
    data_ = ShellQuote((work_ / "data").string());
    std::ofstream(work_ / "tap.txt") << "# taps\n0.5 down 10 10\n1.0 tap 3 4\n";
    // 1e39 is well formed but above the largest float, about 3.4e38.
    std::ofstream(work_ / "huge.txt") << "0 move 1e39 1\n";
    std::ofstream(work_ / "crlf.txt") << "0.1 down 540 960\r\n0.2 up 540 960\r\n";
    fs::create_directories(work_ / "folder");
  }
  void TearDown() override { fs::remove_all(work_); }
  // The path comes back quoted for the shell and is not fit for opening a file directly.
  std::string File(const char* name) const { return ShellQuote((work_ / name).string()); }

  fs::path work_;
  std::string data_;
};

TEST_F(CommandLine, MistakesAreRefusedBeforeAnythingRunsWithOneLine) {
  struct Case {
    // Shell text, so a case may carry its own quoting. A word starting with @ stands for a file or
    // folder in the test's own folder.
    std::string args;
    std::string want;  // in the one line on stderr
  };
  const Case cases[] = {
      {"run --pref 3_Level=5", "--pref 3_Level=5: the value needs a kind"},
      {"run --pref 3_Level=int:x", "--pref 3_Level=int:x: \"x\" is not a whole number"},
      {"run --pref 3_Level=int:2147483648", "is not a whole number from -2147483648 to 2147483647"},
      {"run --pref k=float:0x1p3", "--pref k=float:0x1p3: \"0x1p3\" is not a decimal number"},
      {"run --pref k=float:1e39", "\"1e39\" is not a decimal number"},
      {"run --pref k=bool:1", "unknown kind \"bool\""},
      {"run --pref $'\\xff'", "expected KEY=kind:value"},
      {"--pref 3_Level=5", "--pref 3_Level=5: the value needs a kind"},
      {"run --input @folder", "folder: is a folder, not an input script"},
      {"run --input @missing", "missing: cannot read the input script"},
      {"run --input @tap.txt", "tap.txt:3: unknown action \"tap\""},
      {"run --input @huge.txt", "huge.txt:1: \"move\": X \"1e39\" is out of range or not a number"},
      {"play --input @tap.txt", "tap.txt:3: unknown action \"tap\""},
      {"level show 0", "level numbers are whole numbers from 1 to 2147483647, got \"0\""},
      {"level show abc", "level numbers are whole numbers from 1 to 2147483647, got \"abc\""},
      {"level show 2147483648", "level numbers are whole numbers from 1 to 2147483647"},
      {"level show 1.5", "level numbers are whole numbers from 1 to 2147483647"},
      {"level check --from 0", "level numbers are whole numbers from 1 to 2147483647"},
      {"level check --from 5 --to 4", "expected --from <= --to, got 5 and 4"},
      {"run --headles", "--headles"},
      {"run --frames 2 --screenshot x.png", "--screenshot"},
      {"--screenshot x.png run", "--screenshot is a play option"},
      {"run --screen 100", "--screen: expected WxH"},
      {"run --screen 0x100", "--screen: expected WxH"},
      {"run --frames -1", "--frames"},
      {"level", "A subcommand is required"},
      {"play --gl vulkan", "--gl"},
      {"play --render-scale 2", "--render-scale: expected auto or a number from 0.4 to 1, got \"2\""},
      {"play --render-scale fast", "--render-scale: expected auto or a number from 0.4 to 1"},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    // The name runs from the @ to the next space or the end. For "run --input @tap.txt" it is the
    // 7 letters of tap.txt, and 8 characters are replaced, the @ included.
    if (auto at = args.find('@'); at != std::string::npos) {
      auto end = args.find(' ', at);
      std::string name = args.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      args.replace(at, name.size() + 1, File(name.c_str()));
    }
    auto o = Tovrin(args + " --data-dir " + data_, work_);
    EXPECT_EQ(o.exitCode, 2) << c.args << "\n" << o.err;
    EXPECT_NE(o.err.find(c.want), std::string::npos) << c.args << "\n" << o.err;
    // With a start position of 0, rfind can only match at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(o.err.rfind("tovrin: ", 0), 0u) << c.args << "\n" << o.err;
    // One newline in all means that neither usage text nor a second message follows the refusal.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.args << "\n" << o.err;
    // The cases share this folder name, so once one case creates it the later ones fail here too;
    // the first failure is the one to look at.
    EXPECT_FALSE(fs::exists(work_ / "data")) << c.args << ": the game started";
  }
}

TEST_F(CommandLine, UnknownOptionsGetCliElevenSuggestion) {
  auto o = Tovrin("run --fraems 3", work_);
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("--fraems"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("run with --help for more information"), std::string::npos) << o.err;
}

TEST_F(CommandLine, WhatIsWellFormedRuns) {
  // One number grammar: blanks around a number are trimmed on both sides, and
  // a float too small to hold rounds towards zero.
  const char* cases[] = {
      "run --frames 1",  // headless without --headless
      "run --headless --frames 1 --pref 3_Level=int:3 --pref 'a=int: 5' --pref 'b=int:5 ' --pref c=float:1e-50",
      "run --frames 1 --pref d=float:+2.5 --pref e=text:",
      "run --frames 3 --input @crlf.txt",  // a script saved on another system
      "run --seconds 0.05 --screen 720x1280",
      "level check --from 2147483647 --to 2147483647",  // the loop ends at the largest level number
      "level show 2147483647",
      "run --frames 1 --pref 3_Level=int:2147483647",
  };
  for (const char* c : cases) {
    std::string args = c;
    // The 9 is the length of "@crlf.txt", so a case naming another script would need its own
    // length.
    if (auto at = args.find('@'); at != std::string::npos) args.replace(at, 9, File("crlf.txt"));
    // The data folder is cleared once per test and not per case, so settings saved by one case are
    // still there for the next.
    auto o = Tovrin(args + " --data-dir " + data_, work_);
    EXPECT_EQ(o.exitCode, 0) << c << "\n" << o.err;
  }
}

TEST_F(CommandLine, BareTovrinTakesThePlayAndCommonOptions) {
  // As README has it; with no display it gets as far as looking for one.
  auto o = Tovrin("--data-dir " + data_ + " --pref 3_Level=int:7 --screen 540x960", work_);
  // Exit code 1 means the arguments were accepted and starting up failed, where 2 would mean they
  // were refused.
  EXPECT_EQ(o.exitCode, 1) << o.err;
  EXPECT_NE(o.err.find("no display available"), std::string::npos) << o.err;
  // The common options may also come before a command, and --pref on both sides adds up.
  auto r = Tovrin("--data-dir " + data_ + " --pref early=int:1 run --frames 1 --pref late=int:2", work_);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The game has ended by now, so the values are read from what it left on disk, through the
  // game's own Prefs class.
  eng::Prefs p;
  ASSERT_TRUE(p.Open((work_ / "data").string()));
  EXPECT_EQ(p.GetInt("early", 0), 1);
  EXPECT_EQ(p.GetInt("late", 0), 2);
  // The faulty setting stands before the command and a good one after it; the good one must not
  // hide the fault.
  auto bad = Tovrin("--pref early=int:x run --frames 1 --pref late=int:2", work_);
  EXPECT_EQ(bad.exitCode, 2) << bad.err;
}

TEST_F(CommandLine, BytesThatAreNotUtf8ReachTheTraceReplacedAndTheRunEnds) {
  // A level file saved with a stray byte in a distance, read while the trace is on.
  fs::copy(fs::path(TOVRIN_SOURCE_DIR) / "resources", work_ / "res", fs::copy_options::recursive);
  // The resources were copied so that this edit leaves the source tree alone. The literal is split
  // after \xFF because a hex escape swallows every hex digit that follows, and 1 and 2 would join
  // it. The leading newline ends whatever line the file closed with.
  std::ofstream(work_ / "res/Item/Tovrin/Level_1.txt", std::ios::binary | std::ios::app) << "\nItemGroup_003 \xFF" "12\r\n";
  auto trace = work_ / "trace.jsonl";
  // The copied folder is passed as an option, which has to win over the TOVRIN_RESOURCES variable
  // that Tovrin() sets.
  auto o = Tovrin("run --frames 30 --resources " + File("res") + " --trace " + ShellQuote(trace.string()) +
                      " --data-dir " + data_,
                  work_);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  std::string text = ReadAll(trace);
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. The quotes carry backslashes
  // because the message is searched for in raw JSON text.
  EXPECT_NE(text.find("distance \\\"\xEF\xBF\xBD" "12\\\" is not a number"), std::string::npos) << text;
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    // With exceptions turned off, a line that is not valid JSON comes back as discarded and fails
    // here with its text shown.
    EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    ++n;
  }
  // Without a minimum count, an empty trace would pass the loop above unchecked.
  EXPECT_GT(n, 3);
}

}  // namespace
