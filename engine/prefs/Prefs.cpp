/*
 * Keeps preferences in memory and saves them to a SQLite table. Getters and setters touch only
 * memory: changed keys are noted in dirty_, a full erase in clearAll_, and CommitWith writes both
 * in one transaction, keeping them for the next call if it fails. Open loads the file, waits a
 * while for a lock and moves a damaged file aside once. If the lock outlasts the wait,
 * waitingForLock_ makes each commit try the open again, and keepSaved_ then protects the rows
 * found in the file.
 */
#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

// Built on the first call and destroyed at normal program exit, when the destructor closes the
// store and so writes what is pending.
Prefs& Prefs::Global() {
  static Prefs p;
  return p;
}

Prefs::~Prefs() { Close(); }

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "ival INTEGER, fval REAL, sval TEXT)";
// How long one attempt of an open waits inside SQLite before the next try.
constexpr int kOpenAttemptWaitMs = 250;
constexpr int kOpenRetryPauseMs = 100;
// Skipped rows named in the one error; the rest are counted.
constexpr size_t kNamedSkips = 5;

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

bool IsBusy(int rc) {
  // The low byte of an extended result code is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and
  // 517 & 0xff is 5, SQLITE_BUSY.
  int p = rc & 0xff;
  return p == SQLITE_BUSY || p == SQLITE_LOCKED;
}
bool IsDamage(int rc) {
  int p = rc & 0xff;
  return p == SQLITE_NOTADB || p == SQLITE_CORRUPT;
}

// A key for a log line: printable ASCII kept, anything else escaped.
std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s.substr(0, 40)) {
    // Quotes and backslashes are escaped too, since the key is logged between quotes and a
    // backslash starts an escape. A line feed comes out as \x0a.
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') out.push_back(static_cast<char>(c));
    else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (s.size() > 40) out += "...";
  return out;
}

const char* TypeName(int t) {
  switch (t) {
    case SQLITE_INTEGER: return "integer";
    case SQLITE_FLOAT: return "real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "blob";
    default: return "NULL";
  }
}

}  // namespace

// One whole attempt: open, check, read every row. db_ and values_ are touched only once all of it
// has worked, so a failed attempt leaves the store as it was and can be repeated.
Prefs::OpenResult Prefs::TryOpen(int busyWaitMs, std::string& why) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  // The message is copied before the close, as it belongs to the connection, and the statement is
  // finalized first, as sqlite3_close refuses a connection with open statements. A failed open can
  // still hand back a connection that needs closing.
  auto fail = [&](int rc) {
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (st) sqlite3_finalize(st);
    sqlite3_close(db);
    if (IsBusy(rc)) return OpenResult::Busy;
    if (IsDamage(rc)) return OpenResult::Damaged;
    return OpenResult::Unusable;
  };
  int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyWaitMs);
  rc = Exec(db, "PRAGMA journal_mode=WAL");
  // A read-only file cannot change its journal mode and is still read; a
  // busy or damaged one is told apart right here.
  if (rc != SQLITE_OK && (IsBusy(rc) || IsDamage(rc))) return fail(rc);
  // On a read-only file that already has the table this changes nothing and succeeds, so its
  // values can still be read.
  if ((rc = Exec(db, kCreate)) != SQLITE_OK) return fail(rc);

  if ((rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr)) != SQLITE_OK) return fail(rc);
  // The check gives a single row "ok" for a sound file and otherwise rows of problems, the first
  // of which goes into the message.
  if ((rc = sqlite3_step(st)) != SQLITE_ROW) return fail(rc);
  const unsigned char* verdict = sqlite3_column_text(st, 0);
  std::string check = verdict ? reinterpret_cast<const char*>(verdict) : "";
  sqlite3_finalize(st);
  st = nullptr;
  if (check != "ok") {
    why = "quick check: " + check;
    sqlite3_close(db);
    return OpenResult::Damaged;
  }

  if ((rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &st, nullptr)) != SQLITE_OK)
    return fail(rc);
  // Filled apart from values_, so an error halfway through the rows leaves no partial load. If a
  // key has several rows, the last one read wins.
  std::map<std::string, Value> loaded;
  std::vector<std::string> skipped;
  int row = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    ++row;
    const int keyType = sqlite3_column_type(st, 0), kindType = sqlite3_column_type(st, 1);
    std::string key;
    if (keyType == SQLITE_TEXT) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      // The length comes from SQLite, not from a terminator, so a key with a zero byte inside
      // stays whole. The text is fetched before its length, the order SQLite asks for.
      key.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    // A kind that is not an integer becomes -1, so the range test below rejects it as well.
    const sqlite3_int64 kind = kindType == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : -1;
    if (keyType != SQLITE_TEXT || kind < 0 || kind > 2) {
      std::string what = "row " + std::to_string(row);
      if (keyType != SQLITE_TEXT) what += std::string(" (") + TypeName(keyType) + " key)";
      else if (kindType != SQLITE_INTEGER) what += " \"" + Printable(key) + "\" (" + TypeName(kindType) + " kind)";
      else what += " \"" + Printable(key) + "\" (kind " + std::to_string(kind) + ")";
      // The row is only left out of memory; loading deletes nothing from the file.
      skipped.push_back(what);
      continue;
    }
    if (kind == 0) {
      loaded[key] = static_cast<int>(sqlite3_column_int64(st, 2));
    } else if (kind == 1) {
      loaded[key] = static_cast<float>(sqlite3_column_double(st, 3));
    } else {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
      loaded[key] = std::string(t ? t : "", t ? static_cast<size_t>(sqlite3_column_bytes(st, 4)) : 0);
    }
  }
  if (rc != SQLITE_DONE) return fail(rc);
  sqlite3_finalize(st);
  if (!skipped.empty()) {
    std::string list;
    for (size_t i = 0; i < skipped.size() && i < kNamedSkips; ++i) list += (i ? ", " : "") + skipped[i];
    if (skipped.size() > kNamedSkips) list += " and " + std::to_string(skipped.size() - kNamedSkips) + " more";
    log::Error("preference store " + file_ + ": skipped " + std::to_string(skipped.size()) + " unreadable row" +
               (skipped.size() == 1 ? "" : "s") + ": " + list);
  }
  db_ = db;
  // waitingForLock_ must still be set here during a late open, as it decides which side wins;
  // RetryLockedOpen clears it only afterwards.
  TakeLoaded(std::move(loaded), waitingForLock_);
  return OpenResult::Ok;
}

// Merges the file's rows with what this session has set. Say the file holds a=1 and the session
// set a=2 and b=3: with keepStored, a reads 1 again and only b is left to write; without it, a
// stays 2 and both are written.
void Prefs::TakeLoaded(std::map<std::string, Value> loaded, bool keepStored) {
  if (keepStored) {
    // This session started on defaults: what the file holds was saved before
    // and stays; only keys the file does not hold are this session's to write.
    // An erase asked for meanwhile still erases everything.
    if (clearAll_) return;
    for (auto& [k, v] : loaded) {
      values_[k] = v;
      dirty_.erase(k);
      keepSaved_.insert(k);
    }
    return;
  }
  // Values written before the file opened win over the stored ones.
  for (auto& [k, v] : values_) loaded[k] = v;
  values_ = std::move(loaded);
}

bool Prefs::SetAside(std::string& aside) {
  // Keep the damaged file for a look later; never overwrite an earlier one.
  std::error_code ec;
  aside = file_ + ".damaged";
  // Tries prefs.db.damaged, then prefs.db.damaged.1, .2 and so on until a name is free.
  for (int i = 1; fs::exists(aside, ec); ++i) aside = file_ + ".damaged." + std::to_string(i);
  fs::rename(file_, aside, ec);
  if (ec) return false;
  // The write-ahead log and shared memory files belong to the damaged database and move with it,
  // so that the new prefs.db does not meet them under its own name. A failure here is passed over.
  for (const char* side : {"-wal", "-shm"}) {
    std::error_code e2;
    if (fs::exists(file_ + side, e2)) fs::rename(file_ + side, aside + side, e2);
  }
  return true;
}

// Returns true only when the file is open and loaded; on false the store still works in memory.
// Values set earlier are kept, since only Reset drops them.
bool Prefs::Open(const std::string& dir) {
  Close();
  waitingForLock_ = false;
  keepSaved_.clear();
  std::error_code ec;
  fs::create_directories(dir, ec);
  file_ = (fs::path(dir) / "prefs.db").string();
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(lockWait_ * 1000.0));
  bool setAside = false;
  for (;;) {
    std::string why;
    switch (TryOpen(kOpenAttemptWaitMs, why)) {
      case OpenResult::Ok: return true;
      case OpenResult::Busy:
        // Checked after an attempt, so there is at least one, and the last may end past the
        // deadline. With a lockWait_ of 1 second and attempts that each use their full 250 ms,
        // tries start at 0, 350, 700 and 1050 ms, and the fourth gives up.
        if (std::chrono::steady_clock::now() < deadline) {
          std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryPauseMs));
          continue;
        }
        waitingForLock_ = true;
        log::Error("preference store " + file_ + " is locked by another program (" + why +
                   "); playing on default values, leaving the file as it is, and reading it as soon as it is free");
        return false;
      case OpenResult::Damaged: {
        std::string aside;
        // At most one file is moved aside per call; if the fresh one is reported damaged too, the
        // loop ends instead of piling up copies.
        if (!setAside && SetAside(aside)) {
          setAside = true;
          log::Error("preference store " + file_ + " is damaged (" + why + "); set aside as " + aside +
                     " and started afresh");
          continue;
        }
        log::Error("preference store " + file_ + " is damaged (" + why + ") and cannot be set aside; saved values will not persist");
        return false;
      }
      case OpenResult::Unusable:
        log::Error("preference store " + file_ + " cannot be opened (" + why + "); saved values will not persist");
        return false;
    }
  }
}

void Prefs::RetryLockedOpen() {
  std::string why;
  // Runs inside a commit, so it does not wait: a file still locked is left for the next commit.
  // Any other failure ends the retries until Open is called again.
  switch (TryOpen(0, why)) {
    case OpenResult::Ok:
      waitingForLock_ = false;
      log::Warning("preference store " + file_ + " is free again: its " + std::to_string(keepSaved_.size()) +
                   " saved values are kept as they were and this session's other values are written");
      return;
    case OpenResult::Busy: return;
    case OpenResult::Damaged:
    case OpenResult::Unusable:
      waitingForLock_ = false;
      log::Error("preference store " + file_ + " cannot be opened after its lock (" + why +
                 "); saved values will not persist");
      return;
  }
}

void Prefs::Close() {
  if (!db_) {
    waitingForLock_ = false;
    return;
  }
  // The outcome is not checked: whatever could not be written stays in memory and is still marked
  // as pending.
  Flush();
  CloseFile();
}

void Prefs::CloseFile() {
  // Statements are finalized before the connection closes, and set to null so that the next file
  // prepares its own.
  for (sqlite3_stmt** st : {&put_, &del_, &begin_, &commit_, &rollback_}) {
    if (*st) sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Drops everything without writing it: pending changes are lost unless Flush has run before.
void Prefs::Reset() {
  CloseFile();
  values_.clear();
  dirty_.clear();
  keepSaved_.clear();
  clearAll_ = false;
  failing_ = false;
  waitingForLock_ = false;
  file_.clear();
}

std::optional<Prefs::Value> Prefs::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

int Prefs::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // The stored type must match; nothing is converted. A key set with SetFloat gives `def` here,
  // even for 3.0.
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}
float Prefs::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return def;
}
std::string Prefs::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void Prefs::Set(const std::string& key, Value v) {
  values_[key] = std::move(v);
  dirty_.insert(key);
}
void Prefs::SetInt(const std::string& key, int v) { Set(key, v); }
void Prefs::SetFloat(const std::string& key, float v) { Set(key, v); }
void Prefs::SetString(const std::string& key, const std::string& v) { Set(key, v); }
bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }
void Prefs::DeleteKey(const std::string& key) {
  values_.erase(key);
  // The key is marked although it is gone from values_: a dirty key without a value is what tells
  // the commit to delete its row.
  dirty_.insert(key);
}
void Prefs::DeleteAll() {
  // Erasing everything is asked for: the saved values are no longer kept.
  values_.clear();
  // Earlier changes need no writing of their own, because the commit empties the table first. Keys
  // set after this call are marked again and written after the erase.
  dirty_.clear();
  keepSaved_.clear();
  clearAll_ = true;
}

void Prefs::Commit() { CommitWith(kFrameCommitWaitMs); }

bool Prefs::Flush() {
  CommitWith(kFlushWaitMs);
  // True only if a file is open and nothing is left to write, so a caller can tell whether the
  // values reached it.
  return db_ && !HasPending();
}

// Runs a statement that is prepared on first use and kept for the open file. If preparing fails,
// st stays null and the next call tries again.
int Prefs::RunKept(sqlite3_stmt*& st, const char* sql) {
  if (!st) {
    const int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  const int rc = sqlite3_step(st);
  // Reset straight away, so the statement is ready for its next run and does not stay active; the
  // result of the step was saved before.
  sqlite3_reset(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void Prefs::CommitWith(int busyWaitMs) {
  if (waitingForLock_) RetryLockedOpen();
  if (!db_ || !HasPending()) return;
  sqlite3_busy_timeout(db_, busyWaitMs);
  // IMMEDIATE takes the write lock at the start, so a busy file shows up here, before any row has
  // changed.
  if (RunKept(begin_, "BEGIN IMMEDIATE") != SQLITE_OK) {
    if (!failing_) log::Error("preference store: cannot start a write; retrying every frame");
    failing_ = true;
    return;
  }
  bool ok = true;
  // Part of the same transaction as the writes below: if one of them fails, the rollback brings
  // the erased rows back.
  if (clearAll_) ok = Exec(db_, "DELETE FROM prefs") == SQLITE_OK;
  // Prepared once per open file; a statement that failed to prepare is tried again next time.
  // A value is written over where its row stands, so that a commit rewrites
  // the one page that holds it; a table made elsewhere without a unique key
  // takes the value as a new row, the newest of its key (what loading keeps).
  if (!put_ && ok) {
    ok = sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?,?,?,?,?) ON CONFLICT(key) DO UPDATE "
                            "SET kind = excluded.kind, ival = excluded.ival, fval = excluded.fval, sval = excluded.sval",
                            -1, &put_, nullptr) == SQLITE_OK ||
         sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES(?,?,?,?,?)", -1,
                            &put_, nullptr) == SQLITE_OK;
  }
  if (!del_ && ok) ok = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &del_, nullptr) == SQLITE_OK;
  sqlite3_stmt* put = put_;
  sqlite3_stmt* del = del_;
  for (auto& key : dirty_) {
    if (!ok) break;
    // The file's own value stands for these keys, so their rows are neither rewritten nor deleted.
    if (keepSaved_.count(key)) continue;
    auto it = values_.find(key);
    sqlite3_stmt* st = it == values_.end() ? del : put;
    sqlite3_reset(st);
    // A reset keeps the old bindings. Without this, a number written after a string would carry
    // that string along in sval; cleared columns are stored as NULL.
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (it != values_.end()) {
      const Value& v = it->second;
      // The index of the type inside Value is the stored kind, which loading reads as 0 int, 1
      // float, 2 string. Reordering the types would misread existing files. A float of 0.5 is
      // stored as kind 1 with fval 0.5.
      sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
      if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, 3, *i);
      if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 4, *f);
      if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(st, 5, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    }
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  if (put) sqlite3_reset(put);
  if (del) sqlite3_reset(del);
  // COMMIT runs only if every step worked. The pending marks are cleared after it succeeds, not
  // before, so no change is forgotten on a failure.
  if (ok && RunKept(commit_, "COMMIT") == SQLITE_OK) {
    dirty_.clear();
    clearAll_ = false;
    if (failing_) log::Info("preference store: writes work again");
    failing_ = false;
  } else {
    // Keep the values in memory and try again next frame; say so once, not every frame.
    if (!failing_)
      log::Error(std::string("preference store: write failed (") + sqlite3_errmsg(db_) + "); retrying every frame");
    // Comes after the message is read, as this call replaces it. It also ends the transaction,
    // without which the next BEGIN would fail; dirty_ and clearAll_ are untouched, so the next
    // commit repeats the whole write.
    RunKept(rollback_, "ROLLBACK");
    failing_ = true;
  }
}

}  // namespace eng
