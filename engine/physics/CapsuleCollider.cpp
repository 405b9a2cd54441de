/*
 * Holds a capsule's centre, radius, height and axis, unscaled, and reports each change through
 * Changed(). Load feeds template values through the same setters, so they are normalised alike.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace eng {
ENG_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::SetCenter(const Vec3& c) {
  center_ = c;
  Changed();
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = std::abs(r);
  Changed();
}

void CapsuleCollider::SetHeight(float h) {
  // A height under two radii is stored as given; BulletShape::Make then builds a capsule without a
  // straight part.
  height_ = std::abs(h);
  Changed();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  Changed();
}

Collider::Shape CapsuleCollider::shape() const {
  Shape s;
  s.kind = Shape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

void CapsuleCollider::Load(const nlohmann::json& f, LoadContext& ctx) {
  LoadCommon(f, ctx);
  Vec3 v;
  float x;
  int axis;
  if (fields::Read(f, "center", v, &ctx)) SetCenter(v);
  if (fields::Read(f, "radius", x, &ctx)) SetRadius(x);
  if (fields::Read(f, "height", x, &ctx)) SetHeight(x);
  if (fields::Read(f, "direction", axis, &ctx)) {
    // Loading goes on after the warning, and SetDirection clamps: 5 becomes Z, -1 becomes X.
    if (axis < 0 || axis > 2) ctx.Warn("capsule direction should be 0, 1 or 2");
    SetDirection(axis);
  }
}

}  // namespace eng
