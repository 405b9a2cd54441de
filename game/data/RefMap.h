#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/app/Singleton.h"

namespace tovrin {

// The cache of one row class: key -> row, iterated in the order keys were
// first filed (table order). Filing a key again replaces the row in place.
// Rows are shared so that a holder keeps its row even if the cache changes.
template <class K, class R>
class RefMap {
 public:
  using Entry = std::pair<K, std::shared_ptr<const R>>;

  void Set(const K& key, std::shared_ptr<const R> row) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      entries_[it->second].second = std::move(row);
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(row));
  }
  // The row, or nullptr; never reports (GetRef of the row class does).
  std::shared_ptr<const R> Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : entries_[it->second].second;
  }
  bool Contains(const K& key) const { return index_.count(key) != 0; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    index_.clear();
  }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::map<K, size_t> index_;
};

// The one static cache of row class R. The game never clears it; tests get a
// clean one from SingletonRegistry::ResetAll().
template <class R>
RefMap<typename R::KeyType, R>& StaticRefCache() {
  static RefMap<typename R::KeyType, R> cache;
  static bool registered = false;
  if (!registered) {
    registered = true;
    SingletonRegistry::Add([] {
      cache.clear();
      registered = false;
    });
  }
  return cache;
}

}  // namespace tovrin
