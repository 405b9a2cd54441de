/*
 * Folds local placements up the parent chain into a world pose, or into one relative to a body
 * whose world scale is applied last.
 */
#include "engine/physics/Pose.h"

namespace eng::physics {

Pose Pose::World(const Transform& t) {
  Pose r = Local(t);
  for (const Transform* p = t.parent(); p; p = p->parent()) r = Compose(Local(*p), r);
  return r;
}

Pose Pose::Relative(const Transform& t, const Transform& body, const Vec3& bodyScale) {
  if (&t == &body) return {Vec3(0), Quat(1, 0, 0, 0), bodyScale};
  Pose r = Local(t);
  // Stops below `body`: its scale comes in through bodyScale, and its position and rotation are
  // the frame itself.
  for (const Transform* p = t.parent(); p && p != &body; p = p->parent()) r = Compose(Local(*p), r);
  return {bodyScale * r.p, r.q, bodyScale * r.s};
}

}  // namespace eng::physics
