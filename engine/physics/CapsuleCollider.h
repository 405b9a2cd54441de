#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A capsule along one local axis. height is the whole length, caps
// included (never less than two radii). Template fields: "center",
// "radius", "height", "direction" (0 = X, 1 = Y, 2 = Z), "isTrigger", "enabled".
class CapsuleCollider : public Collider {
  ENG_COMPONENT(CapsuleCollider)
 public:
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int axis);  // clamped to 0..2
  Shape shape() const override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  Vec3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace eng
