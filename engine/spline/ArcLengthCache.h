#pragma once
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// Distance tables of curves measured before, by the bytes they were measured
// from (the curve's kind, closing, control points and world metric; the
// caller spells them into the key). A table is a function of those bytes
// alone, so one found here is the one a new measure would make, bit for bit:
// a pooled road piece laid again at a heading it has had before, or a level
// built again, finds its table instead of integrating it anew.
// The tables least recently asked for go once the cache holds more than its
// budget of bytes. One cache per thread (ForThisThread), as curves are.
class ArcLengthCache {
 public:
  explicit ArcLengthCache(size_t budgetBytes) : budget_(budgetBytes) {}

  // The table measured from `key`, or null. A table found becomes the most
  // recently used; the pointer holds until the next Put or Clear.
  const std::vector<double>* Find(const std::string& key);
  // Keeps `distance` as measured from `key` (replacing what the key held),
  // then drops the least recently used tables past the budget; a table
  // larger than the whole budget is not kept.
  void Put(const std::string& key, const std::vector<double>& distance);
  void Clear();

  size_t bytes() const { return bytes_; }
  size_t size() const { return index_.size(); }
  size_t budget() const { return budget_; }

  static ArcLengthCache& ForThisThread();
  // What the cache of each thread may hold.
  static constexpr size_t kDefaultBudget = size_t(2) << 20;

 private:
  struct Entry {
    std::string key;
    std::vector<double> distance;
  };
  static size_t Cost(const Entry& e) { return e.key.size() + e.distance.size() * sizeof(double) + sizeof(Entry); }
  void Drop(std::list<Entry>::iterator it);

  size_t budget_;
  size_t bytes_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace eng
