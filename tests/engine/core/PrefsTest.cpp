/*
 * Checks the preference store in memory and over several openings of the same folder. Setters
 * change values in memory, Commit or Close writes them to prefs.db, and Reset drops them
 * unwritten. To see what reached the disk, the tests open a second Prefs on the folder and read
 * from that one. Where the folder, the file or a lock gets in the way, the store must log an error
 * and go on serving values from memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

#include <sqlite3.h>
#include <unistd.h>

using namespace eng;
namespace fs = std::filesystem;

namespace {
fs::path FreshDir(const char* name) {
  fs::path d = fs::temp_directory_path() / ("tovrin_prefs_" + std::string(name) + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  return d;
}
}  // namespace

TEST(Prefs, TypedKeysFallBackToTheDefault) {
  // Never opened, so this runs on memory alone.
  Prefs p;
  p.SetInt("i", 5);
  p.SetFloat("f", 1.5f);
  p.SetString("s", "abc");
  EXPECT_EQ(p.GetInt("i", 0), 5);
  EXPECT_EQ(p.GetInt("f", 7), 7);  // another kind reads as missing
  EXPECT_EQ(p.GetString("i", "d"), "d");
  EXPECT_FLOAT_EQ(p.GetFloat("f", 0), 1.5f);
  EXPECT_EQ(p.GetInt("missing", -1), -1);
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("s"));
}

TEST(Prefs, CommittedValuesSurviveAReopenUncommittedDoNot) {
  auto dir = FreshDir("commit");
  {
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    p.SetInt("coins", 12);
    // The quote and semicolon must be stored as plain text and never become part of an SQL
    // statement.
    p.SetString("name", "O'Brien; DROP TABLE prefs");
    p.Commit();
    p.SetInt("late", 1);  // committed by the close
  }
  {
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    EXPECT_EQ(p.GetInt("coins", 0), 12);
    EXPECT_EQ(p.GetString("name", ""), "O'Brien; DROP TABLE prefs");
    p.SetInt("lost", 3);
    // Without this, closing p at the end of the block would write "lost".
    p.Reset();  // like a crash: gone without a commit
  }
  {
    Prefs p;
    ASSERT_TRUE(p.Open(dir.string()));
    EXPECT_FALSE(p.HasKey("lost"));
    EXPECT_EQ(p.GetInt("late", 0), 1);
    p.DeleteAll();
    // The rows on disk go with the commit, not with DeleteAll itself.
    p.Commit();
  }
  Prefs p;
  ASSERT_TRUE(p.Open(dir.string()));
  EXPECT_TRUE(p.All().empty());
  fs::remove_all(dir);
}

TEST(Prefs, DamagedStoreIsSetAsideWithAnError) {
  auto dir = FreshDir("damaged");
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "prefs.db", std::ios::binary);
    f << "this is not a database, just some garbage bytes that are long enough to look like a header ......";
  }
  log::Capture cap;
  Prefs p;
  EXPECT_TRUE(p.Open(dir.string()));
  EXPECT_TRUE(cap.Contains(log::Level::Error, "damaged"));
  // The bad file is kept under a new name, and a fresh store takes the old path, as the value read
  // back by q shows.
  EXPECT_TRUE(fs::exists(dir / "prefs.db.damaged"));
  p.SetInt("k", 1);
  p.Commit();
  // p is still open here, so q can find the value only if Commit has put it in the file.
  Prefs q;
  q.Open(dir.string());
  EXPECT_EQ(q.GetInt("k", 0), 1);
  fs::remove_all(dir);
}

TEST(Prefs, UnusableFolderKeepsWorkingInMemory) {
  log::Capture cap;
  Prefs p;
  EXPECT_FALSE(p.Open("/proc/tovrin-cannot-write-here"));
  EXPECT_EQ(cap.Count(log::Level::Error), 1);
  p.SetInt("k", 2);
  p.Commit();
  EXPECT_EQ(p.GetInt("k", 0), 2);
}

TEST(Prefs, ABlockedWriteKeepsTheValuesSaysSoOnceAndLandsLater) {
  auto dir = FreshDir("blocked");
  Prefs p;
  ASSERT_TRUE(p.Open(dir.string()));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(p.FilePath().c_str(), &other), SQLITE_OK);
  // Taken after p has opened, so it is the writes that fail and not the opening.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  log::Capture cap;
  p.SetInt("coins", 7);
  p.Commit();
  // A second failure in a row must add no second error.
  p.Commit();
  EXPECT_EQ(cap.Count(log::Level::Error), 1);
  EXPECT_EQ(p.GetInt("coins", 0), 7);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Nothing was set since the failed commits, so those must have left the value marked as still to
  // be written.
  p.Commit();
  Prefs q;
  ASSERT_TRUE(q.Open(dir.string()));
  EXPECT_EQ(q.GetInt("coins", 0), 7);
  fs::remove_all(dir);
}
