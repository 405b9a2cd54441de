#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tovrin {

// One content line of a table: column name -> trimmed cell text.
using RawRow = std::map<std::string, std::string>;

// The rows of a table text in file order, keyed by each line's first cell as
// written. A key is filed once; the first row under it stays.
class RawTable {
 public:
  using Entry = std::pair<std::string, RawRow>;

  // False (and nothing changed) when the key is already present.
  bool Add(std::string key, RawRow row) {
    if (index_.count(key)) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(row));
    return true;
  }
  const RawRow* Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace tovrin
