// The kept programs' folder stays bounded: the newest files stay, torn
// writes go once they are old, and nothing else in the folder is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/desktop/ProgramCache.h"

namespace fs = std::filesystem;
using tovrin::ProgramCache;

namespace {

class ProgramCacheFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tovrin_programs_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A file written `age` minutes ago.
  void File(const std::string& name, int age) {
    std::ofstream(dir_ / name) << name;
    fs::last_write_time(dir_ / name, now_ - std::chrono::minutes(age));
  }
  bool Has(const std::string& name) const { return fs::exists(dir_ / name); }
  fs::path dir_;
  const fs::file_time_type now_ = fs::file_time_type::clock::now();
};

TEST_F(ProgramCacheFolder, PruningKeepsTheNewestProgramsAndLeavesOtherFilesAlone) {
  for (int i = 0; i < 70; ++i) File("p" + std::to_string(100 + i) + ".bin", i);  // p100 the newest
  File("tie_a.bin", 200);  // the two oldest, as old as each other
  File("tie_b.bin", 200);
  File("p100.bin.part123", 0);   // a copy storing right now
  File("p101.bin.part456", 30);  // one that died mid-store
  File("notes.txt", 500);
  ProgramCache::Prune(dir_.string(), 64);
  for (int i = 0; i < 70; ++i)
    EXPECT_EQ(Has("p" + std::to_string(100 + i) + ".bin"), i < 64) << i;
  EXPECT_FALSE(Has("tie_a.bin"));
  EXPECT_FALSE(Has("tie_b.bin"));
  EXPECT_TRUE(Has("p100.bin.part123"));
  EXPECT_FALSE(Has("p101.bin.part456"));
  EXPECT_TRUE(Has("notes.txt"));

  // Within the bound nothing goes; of two as new at the bound, the name decides.
  ProgramCache::Prune(dir_.string(), 64);
  EXPECT_TRUE(Has("p163.bin"));
  File("tie_a.bin", 1000);
  File("tie_b.bin", 1000);
  ProgramCache::Prune(dir_.string(), 65);
  EXPECT_TRUE(Has("tie_a.bin"));
  EXPECT_FALSE(Has("tie_b.bin"));
}

TEST_F(ProgramCacheFolder, PruningAFolderThatIsNotThereDoesNothing) {
  ProgramCache::Prune((dir_ / "missing").string(), 0);
  ProgramCache::Prune("", 0);
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
