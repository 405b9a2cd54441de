/*
 * Gives component classes dense integer ids and records in a table, indexed by those ids, which
 * class matches which.
 */
#include "engine/core/ComponentTypes.h"

#include <typeindex>
#include <unordered_map>

namespace eng {

int ComponentTypes::IdOf(const std::type_info& t) {
  static std::unordered_map<std::type_index, int> ids;
  // The size is read before the insertion, so new types get 0, 1, 2 without gaps and a known type
  // keeps its id.
  auto [it, added] = ids.emplace(std::type_index(t), static_cast<int>(ids.size()));
  return it->second;
}

ComponentTypes::Match ComponentTypes::Learn(int dynamicId, int wantedId, bool isA) {
  Match m = isA ? Yes : No;
  if (dynamicId < 0 || wantedId < 0) return m;
  if (dynamicId >= static_cast<int>(table_.size())) table_.resize(dynamicId + 1);
  auto& row = table_[dynamicId];
  // Cells skipped by the growth are Unknown, so a gap is not taken for a learnt No.
  if (wantedId >= static_cast<int>(row.size())) row.resize(wantedId + 1, Unknown);
  row[wantedId] = m;
  return m;
}

}  // namespace eng
