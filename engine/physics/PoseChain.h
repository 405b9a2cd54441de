#pragma once
// Internal to the physics module: the world pose of one transform, kept
// between asks.
#include <cstdint>
#include <vector>

#include "engine/physics/Pose.h"

namespace eng::physics {

// Pose::World composes from the transform up: the transform with its
// parent, that with the grandparent, and so on. Each of those partial
// results depends only on the transform and the ancestors folded in so far,
// so after a change high up the chain (the usual case: a rig's root moves,
// its limbs keep their local placement) the partials below the change are
// taken as they were and only the rest is composed again. The answer is
// the same, bit for bit, as Pose::World's.
class PoseChain {
 public:
  // World pose of t, which must be the transform of every call.
  const Pose& World(const Transform& t);
  // Records t's ancestors only, as World does.
  void Record(const Transform& t);
  // Whether the ancestors recorded differ from those at the previous call
  // of TakeChainChanged (the first call: true when there are any).
  bool TakeChainChanged() {
    bool c = chainChanged_;
    chainChanged_ = false;
    return c;
  }
  // t's ancestors, nearest first, as last recorded.
  const std::vector<const Transform*>& chain() const { return chain_; }

 private:
  // Walks t's ancestors into chain_; returns how many leading partials
  // still hold (partial_[i] folds t with chain_[0..i)).
  size_t Walk(const Transform& t);

  std::vector<const Transform*> chain_;
  std::vector<Pose> partial_;
  size_t valid_ = 0;    // partial_[0..valid_) hold as of stamp_
  uint64_t stamp_ = 0;  // Transform::changeCount() when they were composed
  bool chainChanged_ = false;
};

}  // namespace eng::physics
