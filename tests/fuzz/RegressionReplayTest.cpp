// Every input that ever crashed or hung a fuzz target, replayed through the
// target's own entry (under the sanitizer build in CI, with no clang needed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzTargets.h"

namespace fs = std::filesystem;
using tovrin::fuzz::FuzzTargets;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FuzzRegressions, EveryKeptInputRunsCleanThroughItsTarget) {
  const fs::path root = fs::path(TOVRIN_SOURCE_DIR) / "fuzz/regressions";
  ASSERT_TRUE(fs::is_directory(root));
  // Every folder names a target, so that no input is kept where nothing replays it.
  for (auto& dir : fs::directory_iterator(root))
    EXPECT_TRUE(tovrin::fuzz::FindTarget(dir.path().filename().string())) << dir.path();
  for (auto& target : FuzzTargets()) {
    fs::path dir = root / target.name;
    if (!fs::is_directory(dir)) continue;
    target.setUp();
    std::vector<fs::path> files;
    for (auto& f : fs::directory_iterator(dir))
      if (f.is_regular_file()) files.push_back(f.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      SCOPED_TRACE(f.string());
      std::string data = ReadAll(f);
      EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
    }
  }
}

}  // namespace
