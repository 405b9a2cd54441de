/*
 * Holds a box's centre and size, unscaled. Each setter calls Changed() so that the physics shape
 * gets rebuilt from what shape() returns; Load goes through the same setters.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace eng {
ENG_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::SetCenter(const Vec3& c) {
  center_ = c;
  Changed();
}

void BoxCollider::SetSize(const Vec3& s) {
  // A negative size is mirrored: -2 is stored as 2.
  size_ = glm::abs(s);
  Changed();
}

Collider::Shape BoxCollider::shape() const {
  Shape s;
  s.kind = Shape::Kind::Box;
  s.center = center_;
  s.size = size_;
  return s;
}

void BoxCollider::Load(const nlohmann::json& f, LoadContext& ctx) {
  LoadCommon(f, ctx);
  Vec3 v;
  if (fields::Read(f, "center", v, &ctx)) SetCenter(v);
  if (fields::Read(f, "size", v, &ctx)) SetSize(v);
}

}  // namespace eng
