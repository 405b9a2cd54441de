#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace eng {

// The persistent key-value store. Writes land in memory at once and are
// committed in one transaction at the end of the frame (and on Close), so a
// crash loses at most one frame and never corrupts the file.
class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;

  static Prefs& Global();

  Prefs() = default;
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates) dir/prefs.db. A damaged file is set aside and a fresh
  // one used; an unusable folder leaves the store in memory only. Both log an error.
  bool Open(const std::string& dir);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& FilePath() const { return file_; }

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

  void Commit();
  // Forgets everything and detaches from any file (tests).
  void Reset();

  const std::map<std::string, Value>& All() const { return values_; }

 private:
  bool OpenFile(const std::string& file);
  bool LoadAll();
  void Set(const std::string& key, Value v);
  std::map<std::string, Value> values_;
  std::set<std::string> dirty_;
  bool clearAll_ = false;
  bool failing_ = false;  // the last commit failed (reported once)
  sqlite3* db_ = nullptr;
  std::string file_;
};

}  // namespace eng
