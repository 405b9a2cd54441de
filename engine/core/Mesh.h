#pragma once
// Triangle meshes and the two components that put one on screen.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Plain triangle data in the owning object's local space. Front faces wind
// clockwise seen from outside (the left-handed rule): for every triangle
// (a, b, c), cross(b - a, c - a) points out of its front face.
// Meshes are shared immutably (std::shared_ptr<const Mesh>); a changed mesh
// is a new object, so a renderer may cache by identity.
struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position
  std::vector<Vec2> uvs;      // one per position
  std::vector<uint32_t> indices;  // three per triangle

  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }
  void Bounds(Vec3& min, Vec3& max) const;  // zero box for an empty mesh

  // Primitives, sized like the usual engine ones:
  static Mesh Cube();                    // 1 x 1 x 1, centred
  static Mesh Sphere(int segments = 24, int rings = 16);  // diameter 1
  static Mesh Cylinder(int segments = 24);                // radius 0.5, height 2 along Y
  static Mesh Capsule(int segments = 24, int capRings = 8);  // radius 0.5, height 2 along Y
  static Mesh Plane();                   // 10 x 10 in XZ, facing +Y
  static Mesh Quad();                    // 1 x 1 in XY, facing -Z
  // Shared copy of a primitive by name ("cube", "sphere", "cylinder",
  // "capsule", "plane", "quad"); nullptr for any other name.
  static std::shared_ptr<const Mesh> Primitive(std::string_view name);
};

// Holds the mesh an object draws (and a MeshCollider may use).
// Template field "mesh": a primitive name.
class MeshFilter : public Component {
  ENG_COMPONENT(MeshFilter)
 public:
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> m) {
    mesh_ = std::move(m);
    ++version_;
    ++changes_;
  }
  // Counts SetMesh calls (and template loads), so that users of the mesh
  // can tell a change without comparing meshes.
  uint32_t version() const { return version_; }
  // A filter going away changes what a MeshCollider reads as a new mesh does.
  ~MeshFilter() override { ++changes_; }
  // Counts SetMesh calls (and filters gone) of every filter of the process.
  static uint64_t changeCount() { return changes_; }
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  std::shared_ptr<const Mesh> mesh_;
  uint32_t version_ = 0;
  static inline uint64_t changes_ = 0;
};

// Draws the MeshFilter's mesh of its object in one flat colour.
// Template fields "color", "enabled", "castShadows".
class MeshRenderer : public Component {
  ENG_COMPONENT(MeshRenderer)
 public:
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool castShadows() const { return castShadows_; }
  void SetCastShadows(bool v) { castShadows_ = v; }
  // Enabled and on an object active in the hierarchy.
  bool isVisible() const;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  Color color_;
  bool enabled_ = true;
  bool castShadows_ = true;
};

}  // namespace eng
