#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

struct Mesh;

// Extrudes a cross-section along the Spline on its object into the
// MeshFilter's mesh (added when missing), in the object's local space, and
// refreshes the object's MeshCollider. The cross-section is in the curve's
// frame: x along its right, y along its up, scaled by the point size. It
// runs left to right across the top (for a closed one, on round clockwise
// seen looking along the curve), so that faces point outwards. Without one
// it is a flat strip `width` wide at the curve's height, or, with a
// thickness, a slab whose top is at the curve's height.
// Regenerated when the curve rebuilds, when first active, and by Rebuild().
// Template fields: "shape" (list of [x, y]), "closedShape", "width",
// "thickness", "clipFrom", "clipTo" (percent), "spacing" (units).
class SplineMesh : public Component {
  ENG_COMPONENT(SplineMesh)
 public:
  const std::vector<Vec2>& shape() const { return shape_; }
  bool closedShape() const { return closedShape_; }
  void SetShape(std::vector<Vec2> points, bool closed);
  float width() const { return width_; }
  void SetWidth(float w) {
    width_ = w;
    ++params_;
  }
  float thickness() const { return thickness_; }
  void SetThickness(float t) {
    thickness_ = t;
    ++params_;
  }
  double clipFrom() const { return clipFrom_; }
  double clipTo() const { return clipTo_; }
  void SetClipRange(double from, double to);
  float spacing() const { return spacing_; }
  void SetSpacing(float s);  // at least 0.01

  // Regenerates the mesh now. A mesh that would come out the same (the
  // curve's table, this object's placement and the settings as they were at
  // the last build) is kept, and so is the collider's shape.
  void Rebuild();
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }

  void Awake() override { Rebuild(); }
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  std::vector<Vec2> shape_;
  bool closedShape_ = false;
  float width_ = 1.0f;
  float thickness_ = 0.0f;
  double clipFrom_ = 0.0, clipTo_ = 1.0;
  float spacing_ = 0.5f;
  std::shared_ptr<const Mesh> mesh_;
  // What the mesh was built from.
  uint64_t params_ = 0, builtParams_ = ~0ull;
  uint64_t builtTable_ = 0, builtPlacement_ = 0;
  const void* builtSpline_ = nullptr;
};

}  // namespace eng
