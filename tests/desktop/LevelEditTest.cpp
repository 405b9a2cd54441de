// `tovrin level edit`: a scripted session in a window under Xvfb edits a
// level, play-tests it, comes back and saves; the saved files are a level
// the game builds. Usage mistakes are refused before any window opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Wraps a string for the shell in single quotes, where only the quote itself is special: it closes
// the string, adds an escaped quote and opens it again, so a'b becomes 'a'\''b'.
std::string Q(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The code stays -1 when the command did not exit normally; out holds stdout and stderr mixed in
// the order they were written to the log.
struct Result {
  int code = -1;
  std::string out;
};

// Runs the program through the shell and waits for it. The log in dir is overwritten by each run,
// so the text is read back into the result before another call can replace it. The directory must
// already exist, or the shell cannot open the log.
Result Tovrin(const std::string& args, const fs::path& dir, bool window = false) {
  fs::path log = dir / "log.txt";
  std::string cmd = (window ? "xvfb-run -a -s \"-screen 0 1280x1024x24\" env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 "
                              "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
                            : "") +
                    Q(TOVRIN_BINARY) + " " + args + " > " + Q(log.string()) + " 2>&1";
  Result r;
  for (int attempt = 0; attempt < 4; ++attempt) {  // parallel tests may race for a display number
    int rc = std::system(cmd.c_str());
    r.code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Slurp(log);
    // A run without a window is never repeated, and a windowed one only when Xvfb itself failed; a
    // failure of the program is returned at once, so the loop cannot hide it.
    if (!window || r.out.find("Xvfb failed to start") == std::string::npos) break;
  }
  return r;
}

// Parsing is told not to throw: output that is not JSON gives a discarded value, which is no
// object, so callers check is_object() before they index it. Since stderr shares the log, a stray
// warning also spoils the parse.
nlohmann::json Show(int level, const fs::path& resources, const fs::path& dir) {
  Result r = Tovrin("level show " + std::to_string(level) + " --json --resources " + Q(resources.string()), dir);
  EXPECT_EQ(r.code, 0) << r.out;
  return nlohmann::json::parse(r.out, nullptr, false);
}

class LevelEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel apart; clearing the folder first
    // removes what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("tovrin_edit_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // After a failure the folder stays, with the log, script and saved files to look at.
    if (!HasFailure()) fs::remove_all(dir_);
  }
  fs::path dir_;
  const fs::path res_ = fs::path(TOVRIN_SOURCE_DIR) / "resources";
};

}  // namespace

TEST_F(LevelEditTest, ScriptedSessionAddsAPieceAndAnItemPlayTestsAndSaves) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path out = dir_ / "out";
  // Next piece in the list, append it; third item group, a click on the road,
  // add it there; play-test, tap to start, back with Escape; then save.
  std::ofstream(dir_ / "edit.txt") << "screen 640 960\n"
                                      "0.3 key ] down\n0.35 key ] up\n0.4 key return down\n0.45 key return up\n"
                                      "0.6 key . down\n0.65 key . up\n0.7 key . down\n0.75 key . up\n"
                                      "1.1 down 320 400\n1.15 up 320 400\n1.3 key i down\n1.35 key i up\n"
                                      "1.6 key p down\n1.65 key p up\n2.2 down 320 400\n2.3 up 320 400\n"
                                      "3.0 key escape down\n3.05 key escape up\n3.3 key s down\n3.35 key s up\n";
  // At 60 frames a second, 220 frames last about 3.67 s, enough for the script's last event at
  // 3.35 s. A longer script needs more frames.
  Result r = Tovrin("level edit 2 --out " + Q(out.string()) + " --resources " + Q(res_.string()) +
                     " --frames 220 --input " + Q((dir_ / "edit.txt").string()),
                 dir_, true);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("play-testing level 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("saved level 2 under"), std::string::npos) << r.out;

  // The saved pair, read back by the game in a copy of the resources.
  const fs::path copy = dir_ / "res";
  fs::copy(res_, copy, fs::copy_options::recursive);
  // Only the two saved files are laid over the copy, so any difference from the original resources
  // comes from the editing session. A file that was not saved makes copy_file throw, which fails
  // the test.
  for (const char* kind : {"Level", "Item"})
    fs::copy_file(out / kind / "Tovrin/Level_2.txt", copy / kind / "Tovrin/Level_2.txt",
                  fs::copy_options::overwrite_existing);
  nlohmann::json before = Show(2, res_, dir_), after = Show(2, copy, dir_);
  ASSERT_TRUE(after.is_object() && before.is_object());
  EXPECT_EQ(after["source"], "files");
  // Must stop the test on a mismatch: one more than before means at least one entry, which back()
  // below relies on.
  ASSERT_EQ(after["pieces"].size(), before["pieces"].size() + 1);
  EXPECT_EQ(after["pieces"].back()["name"], "Road_2_left");  // the second piece of the list
  EXPECT_TRUE(after["pieces"].back()["built"].get<bool>());
  ASSERT_EQ(after["items"].size(), before["items"].size() + 1);
  const auto& added = after["items"].back();
  EXPECT_EQ(added["name"], "ItemGroup_003");
  EXPECT_TRUE(added["built"].get<bool>());
  EXPECT_GT(added["distance"].get<double>(), 0.0);
  EXPECT_LT(added["distance"].get<double>(), after["totalLength"].get<double>());
  // Every item but the last must be unchanged and in its old place, which shows that the new one
  // was appended. Writing i + 1 < size avoids the unsigned wrap of size - 1.
  for (size_t i = 0; i + 1 < after["items"].size(); ++i) EXPECT_EQ(after["items"][i], before["items"][i]);
  EXPECT_TRUE(after["problems"].empty()) << after["problems"].dump();
  // Nothing left beside the files.
  for (auto& e : fs::recursive_directory_iterator(out))
    EXPECT_TRUE(e.is_directory() || e.path().filename() == "Level_2.txt") << e.path();
}

TEST_F(LevelEditTest, UsageMistakesAreOneLineAndExitTwo) {
  // A plain file where the third case needs a folder: nothing can be created under file/sub,
  // whatever the user's permissions.
  std::ofstream(dir_ / "file") << "x";
  struct Case {
    std::string args, says;
  } cases[] = {
      {"level edit 12", "level 12 is generated from its number"},
      {"level edit 0", "level numbers are whole numbers"},
      {"level edit 3 --out " + Q((dir_ / "file/sub").string()), "cannot write level files under"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Tovrin(c.args + " --resources " + Q(res_.string()), dir_);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}
