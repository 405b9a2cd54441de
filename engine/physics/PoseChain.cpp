/*
 * Recomposes only the partial poses from the first changed link upwards, found by comparing the
 * recorded ancestors and their versions with stamp_.
 */
#include "engine/physics/PoseChain.h"

#include <algorithm>

namespace eng::physics {

size_t PoseChain::Walk(const Transform& t) {
  size_t keep = t.version() > stamp_ ? 0 : valid_;
  // The ancestors as recorded, up to the first that differs.
  const size_t recorded = chain_.size();
  const Transform* p = t.parent();
  size_t i = 0;
  // chain_[i] is folded into partial_[i + 1], so a change there leaves i + 1 partials. With three
  // ancestors and only the topmost moved, keep is 3 and just partial_[3] is composed again.
  for (; p && i < recorded && chain_[i] == p; p = p->parent(), ++i)
    if (keep > i && p->version() > stamp_) keep = i + 1;
  if (p || i != recorded) {  // the rest differs: recorded afresh
    keep = std::min(keep, i + 1);
    chain_.resize(i);
    for (; p; p = p->parent()) chain_.push_back(p);
    chainChanged_ = true;
  }
  return std::min(keep, chain_.size() + 1);
}

const Pose& PoseChain::World(const Transform& t) {
  size_t keep = Walk(t);
  const size_t n = chain_.size() + 1;
  partial_.resize(n);
  if (keep == 0) {
    partial_[0] = Pose::Local(t);
    keep = 1;
  }
  for (size_t i = keep; i < n; ++i) partial_[i] = Pose::Compose(Pose::Local(*chain_[i - 1]), partial_[i - 1]);
  valid_ = n;
  stamp_ = Transform::changeCount();
  return partial_[n - 1];
}

// Composes nothing, so stamp_ must stay; valid_ can only shrink here.
void PoseChain::Record(const Transform& t) { valid_ = Walk(t); }

}  // namespace eng::physics
