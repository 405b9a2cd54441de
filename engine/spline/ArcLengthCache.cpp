/*
 * Pairs a recency list, which holds the tables, with an index of iterators into it, while bytes_
 * tracks the summed cost of the listed entries.
 */
#include "engine/spline/ArcLengthCache.h"

namespace eng {

const std::vector<double>* ArcLengthCache::Find(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->distance;
}

void ArcLengthCache::Put(const std::string& key, const std::vector<double>& distance) {
  if (auto it = index_.find(key); it != index_.end()) Drop(it->second);
  Entry e{key, distance};
  size_t cost = Cost(e);
  // By now the key's old table is gone, even when the new one is too large to keep.
  if (cost > budget_) return;
  while (!order_.empty() && bytes_ + cost > budget_) Drop(std::prev(order_.end()));
  order_.push_front(std::move(e));
  index_.emplace(order_.front().key, order_.begin());
  bytes_ += cost;
}

void ArcLengthCache::Drop(std::list<Entry>::iterator it) {
  bytes_ -= Cost(*it);
  // The key is read from the list node, so the index entry must go before the node does.
  index_.erase(it->key);
  order_.erase(it);
}

void ArcLengthCache::Clear() {
  order_.clear();
  index_.clear();
  bytes_ = 0;
}

ArcLengthCache& ArcLengthCache::ForThisThread() {
  thread_local ArcLengthCache cache(kDefaultBudget);
  return cache;
}

}  // namespace eng
