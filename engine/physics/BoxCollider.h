/*
 * Declares a box collider, by default a unit cube centred on its object; changes go through the
 * setters, which keep shapeVersion() moving.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// Template fields: "center", "size", "isTrigger", "enabled".
class BoxCollider : public Collider {
  ENG_COMPONENT(BoxCollider)
 public:
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);
  Shape shape() const override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  Vec3 center_{0, 0, 0};
  Vec3 size_{1, 1, 1};
};

}  // namespace eng
