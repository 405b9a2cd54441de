#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The persistent key-value store. Writes land in memory at once and are
// committed in one transaction at the end of the frame (and on Flush and
// Close), so a crash loses at most one frame and never corrupts the file.
//
// Opening tells a busy file from a broken one:
// - damaged (SQLite says it is not a database or is corrupt, or the quick
//   check fails): set aside as prefs.db.damaged and a fresh file started;
// - busy or locked by another program: retried for LockWait() seconds; if it
//   stays locked the store runs on what it holds in memory (defaults for the
//   rest), says so once, leaves the file as it is and keeps trying. Once the
//   file is free its saved values are kept: keys the file already holds are
//   read back and never overwritten by this session, everything else is
//   committed;
// - unusable (folder missing or read-only, disk full): the store runs in
//   memory only, with one error.
// Rows it cannot read (a NULL or non-text key, a kind that is not 0, 1 or 2)
// are skipped with one error naming them.
class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;

  // How long an open waits for a file another program holds locked.
  static constexpr double kDefaultLockWait = 8.0;
  // How long one end-of-frame commit waits for a busy file; Flush waits longer.
  static constexpr int kFrameCommitWaitMs = 20;
  static constexpr int kFlushWaitMs = 2000;

  static Prefs& Global();

  Prefs() = default;
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates) dir/prefs.db; false when the store runs without its
  // file (locked or unusable), with an error logged once.
  bool Open(const std::string& dir);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  // Opened while another program held the file locked; retried on each commit.
  bool WaitingForLock() const { return waitingForLock_; }
  const std::string& FilePath() const { return file_; }
  void SetLockWait(double seconds) { lockWait_ = seconds; }
  double LockWait() const { return lockWait_; }

  // A missing key, or a key of another kind, gives the default.
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  std::optional<Value> Get(const std::string& key) const;
  void SetInt(const std::string& key, int v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // The end-of-frame commit: waits only briefly for a busy file.
  void Commit();
  // Commits now, waiting up to kFlushWaitMs for a busy file: for quitting and
  // for going to the background. True when nothing is left uncommitted.
  bool Flush();
  // Uncommitted changes are waiting.
  bool HasPending() const { return !dirty_.empty() || clearAll_; }
  // Forgets everything and detaches from any file (tests).
  void Reset();

  const std::map<std::string, Value>& All() const { return values_; }

 private:
  enum class OpenResult { Ok, Busy, Damaged, Unusable };
  OpenResult TryOpen(int busyWaitMs, std::string& why);
  void TakeLoaded(std::map<std::string, Value> loaded, bool keepStored);
  void RetryLockedOpen();
  // Renames the file (and its -wal/-shm) to prefs.db.damaged[.N].
  bool SetAside(std::string& aside);
  void CommitWith(int busyWaitMs);
  void Set(const std::string& key, Value v);
  std::map<std::string, Value> values_;
  std::set<std::string> dirty_;
  // Keys the file held when it came free after a locked start: this
  // session ran on defaults for them, so its values never replace the saved ones.
  std::set<std::string> keepSaved_;
  bool clearAll_ = false;
  bool failing_ = false;  // the last commit failed (reported once)
  bool waitingForLock_ = false;
  double lockWait_ = kDefaultLockWait;
  // Finalizes the commit's statements and closes the file.
  void CloseFile();
  sqlite3* db_ = nullptr;
  // The commit's statements, prepared on the first commit of an open file:
  // a commit a frame (a coin picked up) does not compile its SQL every time.
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  // Runs one of the transaction statements, preparing it on first use; the
  // same result codes as sqlite3_exec.
  int RunKept(sqlite3_stmt*& st, const char* sql);
  std::string file_;
};

}  // namespace eng
