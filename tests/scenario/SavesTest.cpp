// Saves seen from outside: a second copy of the game, kill -9, SIGTERM, and
// a charge the old wallet form refused. Runs the real binary.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/prefs/Prefs.h"
#include "tests/scenario/Headless.h"

using namespace tovrin::test;
namespace fs = std::filesystem;

namespace {

// Ten hours of play: a run still going when the test stops it (ten minutes
// of it take less than a fifth of a second).
constexpr const char* kLongRun = "36000";

// The game started in the background; killed (SIGKILL) when dropped.
class Background {
 public:
  explicit Background(std::vector<std::string> args) {
    args.insert(args.begin(), {TOVRIN_BINARY, "run", "--headless", "--resources",
                               std::string(TOVRIN_SOURCE_DIR) + "/resources", "--log-level", "error"});
    pid_ = ::fork();
    if (pid_ == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(TOVRIN_BINARY, argv.data());
      ::_exit(127);
    }
  }
  ~Background() { Kill(SIGKILL); }
  // Sends sig and waits; the wait status.
  int Kill(int sig) {
    if (pid_ <= 0) return status_;
    ::kill(pid_, sig);
    ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    return status_;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

// Waits until the game holds the folder (it writes its pid into the lock file).
bool WaitForHolder(const fs::path& data, pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream f(data / "tovrin.lock");
    std::string line;
    if (std::getline(f, line) && line == std::to_string(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

TEST(Saves, ASecondCopyIsRefusedWhileTheFirstRunsAndNotAfterItWasKilled) {
  auto work = TempDir("twocopies");
  fs::remove_all(work);
  auto data = work / "data";
  Background first({"--seconds", kLongRun, "--data-dir", data.string()});
  ASSERT_TRUE(WaitForHolder(data, first.pid()));

  auto second = RunHeadless({"--frames", "5", "--data-dir", data.string()}, work);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(std::count(second.output.begin(), second.output.end(), '\n'), 1) << second.output;
  EXPECT_NE(second.output.find("another copy of the game"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find(fs::absolute(data).string()), std::string::npos) << second.output;
  EXPECT_TRUE(second.trace.empty()) << "the refused copy writes nothing";

  // The read-only level tools take no lock.
  std::string show = ShellQuote(TOVRIN_BINARY) + " level show 1 --resources " +
                     ShellQuote(std::string(TOVRIN_SOURCE_DIR) + "/resources") + " --data-dir " +
                     ShellQuote(data.string()) + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(show.c_str()), 0);

  // kill -9 leaves the lock file behind, and the kernel has dropped the lock.
  first.Kill(SIGKILL);
  EXPECT_TRUE(fs::exists(data / "tovrin.lock"));
  auto third = RunHeadless({"--frames", "5", "--data-dir", data.string()}, work);
  EXPECT_EQ(third.exitCode, 0) << third.output;
  fs::remove_all(work);
}

TEST(Saves, AKilledRunKeepsEveryTraceLineItWrote) {
  auto work = TempDir("killtrace");
  fs::remove_all(work);
  auto data = work / "data";
  auto trace = work / "killed.jsonl";
  Background run({"--seconds", kLongRun, "--data-dir", data.string(), "--trace", trace.string()});
  ASSERT_TRUE(WaitForHolder(data, run.pid()));
  // The first frame opens the main screen; give it a moment, then kill.
  for (int i = 0; i < 300 && (!fs::exists(trace) || fs::file_size(trace) == 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  run.Kill(SIGKILL);
  std::ifstream in(trace);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  }
  EXPECT_GE(lines, 1) << "written lines reach the file at once";
  fs::remove_all(work);
}

TEST(Saves, SigtermEndsTheRunWithTheSavesFlushed) {
  auto work = TempDir("sigterm");
  fs::remove_all(work);
  auto data = work / "data";
  Background run({"--seconds", kLongRun, "--data-dir", data.string(), "--pref", "3_Level=int:4"});
  ASSERT_TRUE(WaitForHolder(data, run.pid()));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = run.Kill(SIGTERM);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of quitting";
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  eng::Prefs p;
  ASSERT_TRUE(p.Open(data.string()));
  EXPECT_EQ(p.GetInt("3_Level", 1), 4);
  fs::remove_all(work);
}

TEST(Saves, AnUpgradeBoughtWithAWalletSavedUnbalancedIsPaidFor) {
  auto work = TempDir("unbalanced");
  fs::remove_all(work);
  auto data = work / "data";
  auto r = RunHeadless({"--seconds", "3", "--data-dir", data.string(), "--pref", "NUMBER_KEY3_Coin=text:5000000",
                        "--pref", "UNITS_KEY3_Coin=int:0", "--pref", "Tovrin_Stick_Upgrade=int:1000"},
                       work, "1.0 down 200 285\n1.1 up 200 285\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("saved unbalanced"), std::string::npos) << r.output;
  eng::Prefs p;
  ASSERT_TRUE(p.Open(data.string()));
  EXPECT_EQ(p.GetInt("Tovrin_Stick_Upgrade", 0), 1001);
  // 5,000,000 - 1,999,000 = 3,001,000.
  EXPECT_EQ(p.GetString("NUMBER_KEY3_Coin", ""), "3001");
  EXPECT_EQ(p.GetInt("UNITS_KEY3_Coin", -1), 1);
  fs::remove_all(work);
}
