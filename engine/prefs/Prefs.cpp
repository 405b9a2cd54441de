#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

Prefs& Prefs::Global() {
  static Prefs p;
  return p;
}

Prefs::~Prefs() { Close(); }

namespace {
bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
}  // namespace

bool Prefs::OpenFile(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    if (db) sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 1000);
  bool ok = Exec(db, "PRAGMA journal_mode=WAL") || true;
  ok = Exec(db,
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
            "ival INTEGER, fval REAL, sval TEXT)");
  if (ok) {
    sqlite3_stmt* st = nullptr;
    ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
  }
  if (!ok) {
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  return true;
}

bool Prefs::Open(const std::string& dir) {
  Close();
  std::error_code ec;
  fs::create_directories(dir, ec);
  file_ = (fs::path(dir) / "prefs.db").string();
  if (OpenFile(file_) && LoadAll()) return true;
  if (db_) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  if (fs::exists(file_, ec)) {
    // Keep the damaged file for a look later; never overwrite an earlier one.
    std::string aside = file_ + ".damaged";
    for (int i = 1; fs::exists(aside, ec); ++i) aside = file_ + ".damaged." + std::to_string(i);
    fs::rename(file_, aside, ec);
    fs::remove(file_ + "-wal", ec);
    fs::remove(file_ + "-shm", ec);
    log::Error("preference store " + file_ + " is damaged; set aside as " + aside + " and started afresh");
    values_.clear();
    if (OpenFile(file_) && LoadAll()) return true;
  }
  log::Error("preference store " + file_ + " cannot be opened; saved values will not persist");
  if (db_) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  return false;
}

bool Prefs::LoadAll() {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &st, nullptr) != SQLITE_OK)
    return false;
  std::map<std::string, Value> loaded;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    int kind = sqlite3_column_int(st, 1);
    if (kind == 0) loaded[key] = static_cast<int>(sqlite3_column_int64(st, 2));
    else if (kind == 1) loaded[key] = static_cast<float>(sqlite3_column_double(st, 3));
    else {
      auto* t = sqlite3_column_text(st, 4);
      loaded[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return false;
  // Values written before the file opened win over the stored ones.
  for (auto& [k, v] : values_) loaded[k] = v;
  values_ = std::move(loaded);
  return true;
}

void Prefs::Close() {
  if (!db_) return;
  Commit();
  sqlite3_close(db_);
  db_ = nullptr;
}

void Prefs::Reset() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  values_.clear();
  dirty_.clear();
  clearAll_ = false;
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
  dirty_.insert(key);
}
void Prefs::DeleteAll() {
  values_.clear();
  dirty_.clear();
  clearAll_ = true;
}

void Prefs::Commit() {
  if (!db_ || (dirty_.empty() && !clearAll_)) return;
  if (!Exec(db_, "BEGIN IMMEDIATE")) {
    if (!failing_) log::Error("preference store: cannot start a write; retrying every frame");
    failing_ = true;
    return;
  }
  bool ok = true;
  if (clearAll_) ok = Exec(db_, "DELETE FROM prefs");
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  ok = ok && sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES(?,?,?,?,?)",
                                -1, &put, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) == SQLITE_OK;
  for (auto& key : dirty_) {
    if (!ok) break;
    auto it = values_.find(key);
    sqlite3_stmt* st = it == values_.end() ? del : put;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (it != values_.end()) {
      const Value& v = it->second;
      sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
      if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, 3, *i);
      if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 4, *f);
      if (auto* s = std::get_if<std::string>(&v)) sqlite3_bind_text(st, 5, s->c_str(), -1, SQLITE_TRANSIENT);
    }
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(put);
  sqlite3_finalize(del);
  if (ok && Exec(db_, "COMMIT")) {
    dirty_.clear();
    clearAll_ = false;
    if (failing_) log::Info("preference store: writes work again");
    failing_ = false;
  } else {
    // Keep the values in memory and try again next frame; say so once, not every frame.
    if (!failing_)
      log::Error(std::string("preference store: write failed (") + sqlite3_errmsg(db_) + "); retrying every frame");
    Exec(db_, "ROLLBACK");
    failing_ = true;
  }
}

}  // namespace eng
