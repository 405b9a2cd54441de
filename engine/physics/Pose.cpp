#include "engine/physics/Pose.h"

namespace eng::physics {

Pose Pose::World(const Transform& t, std::vector<const Transform*>* chain, bool* chainChanged) {
  Pose r = Local(t);
  size_t i = 0;
  bool changed = false;
  for (const Transform* p = t.parent(); p; p = p->parent(), ++i) {
    r = Compose(Local(*p), r);
    if (!chain) continue;
    if (i < chain->size()) {
      if ((*chain)[i] != p) {
        (*chain)[i] = p;
        changed = true;
      }
    } else {
      chain->push_back(p);
      changed = true;
    }
  }
  if (chain && i != chain->size()) {
    chain->resize(i);
    changed = true;
  }
  if (chainChanged) *chainChanged = changed;
  return r;
}

void Pose::Chain(const Transform& t, std::vector<const Transform*>& chain, bool& chainChanged) {
  size_t i = 0;
  bool changed = false;
  for (const Transform* p = t.parent(); p; p = p->parent(), ++i) {
    if (i < chain.size()) {
      if (chain[i] != p) {
        chain[i] = p;
        changed = true;
      }
    } else {
      chain.push_back(p);
      changed = true;
    }
  }
  if (i != chain.size()) {
    chain.resize(i);
    changed = true;
  }
  chainChanged = changed;
}

Pose Pose::Relative(const Transform& t, const Transform& body, const Vec3& bodyScale) {
  if (&t == &body) return {Vec3(0), Quat(1, 0, 0, 0), bodyScale};
  Pose r = Local(t);
  for (const Transform* p = t.parent(); p && p != &body; p = p->parent()) r = Compose(Local(*p), r);
  return {bodyScale * r.p, r.q, bodyScale * r.s};
}

}  // namespace eng::physics
