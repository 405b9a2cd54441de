#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// Template fields: "center", "radius", "isTrigger", "enabled". The radius
// scales with the largest axis of the object's world scale.
class SphereCollider : public Collider {
  ENG_COMPONENT(SphereCollider)
 public:
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  Shape shape() const override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  Vec3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

}  // namespace eng
