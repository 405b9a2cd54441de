/*
 * Describes a sphere by centre and radius in the object's own space. The setters and Load change
 * the fields and call Changed(), and shape() builds a new description from them on each call.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace eng {
ENG_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::SetCenter(const Vec3& c) {
  center_ = c;
  Changed();
}

void SphereCollider::SetRadius(float r) {
  // A negative radius counts as its size: -2 is stored as 2.
  radius_ = std::abs(r);
  Changed();
}

Collider::Shape SphereCollider::shape() const {
  Shape s;
  s.kind = Shape::Kind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}

void SphereCollider::Load(const nlohmann::json& f, LoadContext& ctx) {
  LoadCommon(f, ctx);
  Vec3 v;
  float r;
  if (fields::Read(f, "center", v, &ctx)) SetCenter(v);
  if (fields::Read(f, "radius", r, &ctx)) SetRadius(r);
}

}  // namespace eng
