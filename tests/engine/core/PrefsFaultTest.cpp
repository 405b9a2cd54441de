// The preference store under faults: a file another program holds locked,
// a foreign file with rows it cannot read, a full disk; and the one-copy
// lock on the data folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/Prefs.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Returns a path where nothing exists yet. A test that writes there itself must create the folder
// first, while Prefs::Open makes it when needed. The process id keeps runs at the same time apart.
fs::path FreshDir(const char* name) {
  fs::path d = fs::temp_directory_path() / ("tovrin_prefsfault_" + std::string(name) + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  return d;
}

// Looks for the mark that a damaged store gets in its file name when it is moved out of the way.
// The folder must exist, or the iterator throws.
bool AnySetAside(const fs::path& dir) {
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged") != std::string::npos) return true;
  return false;
}

// A saved game: level 7 and 316 coins.
void SaveGame(const fs::path& dir) {
  Prefs p;
  // A failed ASSERT leaves just this helper, not the test that called it.
  ASSERT_TRUE(p.Open(dir.string()));
  p.SetInt("3_Level", 7);
  p.SetString("NUMBER_KEY3_Coin", "316");
  // Close writes the values, so no Commit is needed before it.
  p.Close();
}

// Another program holding the file the hard way: exclusive locking mode
// inside an exclusive transaction, so nobody else may even read it.
class Holder {
 public:
  explicit Holder(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
    // The SELECT needs the prefs table, so a store must have been saved in the folder before a
    // Holder is made.
    EXPECT_EQ(sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  ~Holder() { Release(); }
  void Release() {
    // Tests release early and the destructor releases again, so a second call has to do nothing.
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the COMMIT alone keeps the file locked. Closing the connection is
    // what frees it.
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

TEST(PrefsFaults, AStoreLockedForFiveSecondsKeepsItsLevelAndCoins) {
  auto dir = FreshDir("locked5");
  SaveGame(dir);
  Holder holder(dir / "prefs.db");
  // Open blocks the test's own thread, so the lock has to be let go from another one.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    holder.Release();
  });
  log::Capture cap;
  Prefs p;
  EXPECT_TRUE(p.Open(dir.string()));  // waits out the lock
  // The thread uses holder by reference, so it must have ended before holder is destroyed.
  release.join();
  EXPECT_EQ(p.GetInt("3_Level", 1), 7);
  EXPECT_EQ(p.GetString("NUMBER_KEY3_Coin", "0"), "316");
  EXPECT_EQ(cap.Count(log::Level::Error), 0);
  EXPECT_FALSE(AnySetAside(dir));
  fs::remove_all(dir);
}

TEST(PrefsFaults, AStoreThatStaysLockedIsLeftAsItIsAndKeepsItsSavedValues) {
  auto dir = FreshDir("staylocked");
  SaveGame(dir);
  Holder holder(dir / "prefs.db");
  log::Capture cap;
  Prefs p;
  // Set before Open, which reads it while waiting. The default wait is long enough to outlast the
  // five seconds of the test before.
  p.SetLockWait(0.3);
  EXPECT_FALSE(p.Open(dir.string()));
  EXPECT_TRUE(p.WaitingForLock());
  EXPECT_EQ(cap.Count(log::Level::Error), 1);
  EXPECT_TRUE(cap.Contains(log::Level::Error, "locked by another program"));
  EXPECT_FALSE(AnySetAside(dir));

  // The session plays on defaults meanwhile, and says nothing more.
  EXPECT_EQ(p.GetInt("3_Level", 1), 1);
  p.SetInt("3_Level", 2);
  p.SetString("NUMBER_KEY3_Coin", "40");
  p.SetInt("OpenMusic", 0);
  // Both commits meet the lock again, yet the count stays at the one error that Open logged.
  p.Commit();
  p.Commit();
  EXPECT_EQ(cap.Count(log::Level::Error), 1);

  // Once free, the saved game is read back and never replaced by the
  // session's default-based values; what the file lacked is written.
  holder.Release();
  // The first commit after the release reads the file and merges. Level 7 and 316 coins from the
  // file win over the session's 2 and 40, while OpenMusic, which the file lacks, is kept from the
  // session and written as 0.
  p.Commit();
  EXPECT_FALSE(p.WaitingForLock());
  EXPECT_EQ(p.GetInt("3_Level", 1), 7);
  // Even a value set after the merge does not replace the saved level: the store opened next still
  // reads 7.
  p.SetInt("3_Level", 3);
  p.Close();

  Prefs q;
  ASSERT_TRUE(q.Open(dir.string()));
  EXPECT_EQ(q.GetInt("3_Level", 1), 7);
  EXPECT_EQ(q.GetString("NUMBER_KEY3_Coin", "0"), "316");
  EXPECT_EQ(q.GetInt("OpenMusic", 1), 0);
  EXPECT_FALSE(AnySetAside(dir));
  fs::remove_all(dir);
}

TEST(PrefsFaults, RowsItCannotReadAreSkippedWithOneErrorNamingThem) {
  auto dir = FreshDir("foreign");
  fs::create_directories(dir);
  {
    // A hand-made file whose columns allow anything.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").string().c_str(), &db), SQLITE_OK);
    // Columns without a type let SQLite keep each value as given, so a key can be NULL or a
    // number. Of the six rows, the second and the last can be read: kind 0 takes its value from
    // ival and kind 2 from sval.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key, kind, ival, fval, sval);"
                           "INSERT INTO prefs VALUES(NULL, 0, 5, NULL, NULL);"
                           "INSERT INTO prefs VALUES('3_Level', 0, 9, NULL, NULL);"
                           "INSERT INTO prefs VALUES('odd', 7, 1, NULL, NULL);"
                           "INSERT INTO prefs VALUES('typed', 'x', 1, NULL, NULL);"
                           "INSERT INTO prefs VALUES(42, 0, 1, NULL, NULL);"
                           "INSERT INTO prefs VALUES('name', 2, NULL, NULL, 'Ada');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  log::Capture cap;
  Prefs p;
  EXPECT_TRUE(p.Open(dir.string()));
  EXPECT_EQ(p.GetInt("3_Level", 1), 9);
  EXPECT_EQ(p.GetString("name", ""), "Ada");
  // Six rows less the four named in the error.
  EXPECT_EQ(p.All().size(), 2u);
  ASSERT_EQ(cap.Count(log::Level::Error), 1);
  EXPECT_TRUE(cap.Contains(log::Level::Error, "skipped 4 unreadable rows: row 1 (NULL key), row 3 \"odd\" (kind 7), "
                                              "row 4 \"typed\" (text kind), row 5 (integer key)"));
  EXPECT_FALSE(AnySetAside(dir));
  // The foreign table has no unique key, so nothing in it stops a second row for the same key. The
  // reopened store must read 10 and not the old 9.
  p.SetInt("3_Level", 10);
  p.Close();
  Prefs q;
  ASSERT_TRUE(q.Open(dir.string()));
  EXPECT_EQ(q.GetInt("3_Level", 1), 10);
  fs::remove_all(dir);
}

TEST(PrefsFaults, AFullDiskIsNotDamageAndIsReportedOnce) {
  auto dir = FreshDir("full");
  fs::create_directories(dir);
  // No file may grow: every write fails as on a full disk.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Just the soft limit drops to zero. With the hard one kept, the old value can be put back
  // without special rights.
  rlimit none{0, old.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  log::Capture cap;
  Prefs p;
  bool opened = p.Open(dir.string());
  // Limit and handler are put back before the first EXPECT, since the limit holds for the whole
  // process and would also stop test output written to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(opened);
  EXPECT_EQ(cap.Count(log::Level::Error), 1);
  EXPECT_TRUE(cap.Contains(log::Level::Error, "cannot be opened"));
  EXPECT_FALSE(cap.Contains(log::Level::Error, "damaged"));
  EXPECT_FALSE(AnySetAside(dir));
  p.SetInt("k", 2);
  EXPECT_EQ(p.GetInt("k", 0), 2);  // still plays, in memory
  fs::remove_all(dir);
}

TEST(DataFolderLock, OneHolderAtATime) {
  auto dir = FreshDir("lock");
  DataFolderLock first, second;
  std::string why;
  EXPECT_EQ(first.Acquire(dir.string(), why), DataFolderLock::Result::Held);
  // Both locks belong to this process, so the refusal has to hold between two objects of one
  // process too, and the process id in the message is this test's own.
  EXPECT_EQ(second.Acquire(dir.string(), why), DataFolderLock::Result::InUse);
  EXPECT_NE(why.find("another copy of the game (process " + std::to_string(::getpid()) + ")"), std::string::npos)
      << why;
  EXPECT_NE(why.find(fs::absolute(dir).string()), std::string::npos) << why;
  first.Release();
  // Shows that Release really frees the folder, and that a lock once refused can be tried again.
  EXPECT_EQ(second.Acquire(dir.string(), why), DataFolderLock::Result::Held);
  fs::remove_all(dir);
}

TEST(DataFolderLock, AFolderThatCannotHoldALockSaysWhy) {
  DataFolderLock lock;
  std::string why;
  // No folder can be made under /proc, not even by root, so the result does not depend on who runs
  // the test.
  EXPECT_EQ(lock.Acquire("/proc/tovrin-cannot-write-here", why), DataFolderLock::Result::NoLock);
  EXPECT_NE(why.find("tovrin.lock"), std::string::npos) << why;
}
