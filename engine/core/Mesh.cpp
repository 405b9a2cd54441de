/*
 * Generates the primitive meshes and loads the two components that draw them. Each generator adds
 * vertices with outward normals and passes index triples to AddTriangle, directly or through
 * Stitch and Disc, which settles the winding and drops empty triangles. Primitive wraps the
 * generators in a cache by name, and MeshFilter::Load takes its mesh from there.
 */
#include "engine/core/Mesh.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"

namespace eng {
ENG_REGISTER_COMPONENT(MeshFilter);
ENG_REGISTER_COMPONENT(MeshRenderer);

namespace {
constexpr float kPi = 3.14159265358979f;

// Fills the three arrays together, which keeps one normal and one uv per position, and returns the
// new vertex's index.
uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Keeps triangles of non-zero area and turns each one so that its winding
// agrees with its vertex normals; the generators then only have to get the
// positions and normals right.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  const Vec3 &pa = m.positions[a], &pb = m.positions[b], &pc = m.positions[c];
  Vec3 n = glm::cross(pb - pa, pc - pa);
  // n is twice the triangle's area long, so this drops areas below about 5e-8, such as the
  // collapsed triangles at a sphere's poles.
  if (glm::dot(n, n) < 1e-14f) return;
  // The sum serves for its direction alone, so it needs no normalising.
  Vec3 want = m.normals[a] + m.normals[b] + m.normals[c];
  if (glm::dot(n, want) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Rows of vertices along a profile, joined into quads between neighbours.
void Stitch(Mesh& m, uint32_t firstRow, int rows, int cols) {
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      // i0 and i1 are neighbours in one row, i2 and i3 the vertices below them in the next. With 4
      // columns the first quad is 0, 1, 4, 5. The rows must lie one after another from firstRow.
      uint32_t i0 = firstRow + r * cols + c, i1 = i0 + 1, i2 = i0 + cols, i3 = i2 + 1;
      AddTriangle(m, i0, i2, i1);
      AddTriangle(m, i1, i2, i3);
    }
}

// Adds its own vertices instead of sharing the rim of a side wall, because a flat cap needs
// normals along Y where the wall's point outwards.
void Disc(Mesh& m, float y, float radius, int segments, float ny) {
  uint32_t centre = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.positions.size());
  // The rim's first point is repeated at the end, so the fan below can use s + 1 without wrapping
  // round.
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    Vec3 p(std::cos(a) * radius, y, std::sin(a) * radius);
    AddVertex(m, p, {0, ny, 0}, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (int s = 0; s < segments; ++s) AddTriangle(m, centre, first + s, first + s + 1);
}
}  // namespace

void Mesh::Bounds(Vec3& min, Vec3& max) const {
  if (positions.empty()) {
    min = max = Vec3(0);
    return;
  }
  // Starting from a real point keeps the origin out of the box: a mesh with y from 2 to 3 gets a
  // minimum y of 2, not 0.
  min = max = positions[0];
  for (auto& p : positions) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

Mesh Mesh::Cube() {
  Mesh m;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Any axis perpendicular to n will do: X for the top and bottom faces, Y for the sides. The
    // cross product then gives the second axis in the face.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 v = glm::cross(n, u);
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // Each face has its own four corners, so edges stay hard: 24 vertices for the cube. The uv
    // maps -1 to 0 and 1 to 1.
    for (const Vec2& c : corners) AddVertex(m, n * 0.5f + u * (c.x * 0.5f) + v * (c.y * 0.5f), n, (c + 1.0f) * 0.5f);
    AddTriangle(m, base, base + 1, base + 2);
    AddTriangle(m, base + 1, base + 3, base + 2);
  }
  return m;
}

Mesh Mesh::Sphere(int segments, int rings) {
  // Fewer than 3 segments or 2 rings would enclose no volume.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Mesh m;
  for (int r = 0; r <= rings; ++r) {
    float theta = kPi * r / rings;
    // The column at s == segments lies on the first one but has u = 1 instead of 0, so a texture
    // does not run backwards across the last quad.
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * s / segments;
      Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      AddVertex(m, n * 0.5f, n, {float(s) / segments, 1.0f - float(r) / rings});
    }
  }
  // The first and last rows are the poles, each a full row of coinciding points. Every quad
  // touching a pole loses one triangle, so 24 segments and 16 rings give 768 - 48 = 720 triangles.
  Stitch(m, 0, rings + 1, segments + 1);
  return m;
}

Mesh Mesh::Cylinder(int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  for (int r = 0; r < 2; ++r) {
    float y = r == 0 ? 1.0f : -1.0f;
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vec3 n(std::cos(a), 0, std::sin(a));
      AddVertex(m, Vec3(n.x * 0.5f, y, n.z * 0.5f), n, {float(s) / segments, r == 0 ? 1.0f : 0.0f});
    }
  }
  Stitch(m, 0, 2, segments + 1);
  Disc(m, 1.0f, 0.5f, segments, 1.0f);
  Disc(m, -1.0f, 0.5f, segments, -1.0f);
  return m;
}

Mesh Mesh::Capsule(int segments, int capRings) {
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  Mesh m;
  // Top cap from the pole to the equator, then the bottom cap from its
  // equator to the pole; the quads between the two equators are the side.
  int rows = 0;
  for (int half = 0; half < 2; ++half) {
    float yOffset = half == 0 ? 0.5f : -0.5f;
    for (int r = 0; r <= capRings; ++r) {
      // Half 0 covers 0 to 90 degrees and half 1 covers 90 to 180. With 8 cap rings, r = 4 gives
      // 45 degrees in the top cap and 135 in the bottom one.
      float theta = kPi * 0.5f * (half + float(r) / capRings);
      for (int s = 0; s <= segments; ++s) {
        float phi = 2 * kPi * s / segments;
        Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        Vec3 p = n * 0.5f + Vec3(0, yOffset, 0);
        // v follows the height, not the ring: 1 at the top pole, 0.75 and 0.25 at the two
        // equators, 0 at the bottom pole.
        AddVertex(m, p, n, {float(s) / segments, (p.y + 1.0f) * 0.5f});
      }
      ++rows;
    }
  }
  Stitch(m, 0, rows, segments + 1);
  return m;
}

Mesh Mesh::Plane() {
  Mesh m;
  const Vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const Vec2& c : corners) AddVertex(m, {c.x * 5, 0, c.y * 5}, {0, 1, 0}, (c + 1.0f) * 0.5f);
  // In this order the cross product points to -Y, against the normals, so AddTriangle stores 0, 2,
  // 1.
  AddTriangle(m, 0, 1, 2);
  AddTriangle(m, 1, 3, 2);
  return m;
}

Mesh Mesh::Quad() {
  Mesh m;
  const Vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const Vec2& c : corners) AddVertex(m, {c.x * 0.5f, c.y * 0.5f, 0}, {0, 0, -1}, (c + 1.0f) * 0.5f);
  AddTriangle(m, 0, 1, 2);
  AddTriangle(m, 1, 3, 2);
  return m;
}

std::shared_ptr<const Mesh> Mesh::Primitive(std::string_view name) {
  // The cache holds its meshes for the life of the process, so equal names give the same pointer.
  // std::less<> lets find take the string_view without building a string.
  static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const Mesh> made;
  if (name == "cube") made = std::make_shared<const Mesh>(Cube());
  else if (name == "sphere") made = std::make_shared<const Mesh>(Sphere());
  else if (name == "cylinder") made = std::make_shared<const Mesh>(Cylinder());
  else if (name == "capsule") made = std::make_shared<const Mesh>(Capsule());
  else if (name == "plane") made = std::make_shared<const Mesh>(Plane());
  else if (name == "quad") made = std::make_shared<const Mesh>(Quad());
  else return nullptr;
  cache.emplace(std::string(name), made);
  return made;
}

void MeshFilter::Load(const nlohmann::json& f, LoadContext& ctx) {
  std::string name;
  // When nothing is read the current mesh stays and the change counters do not move.
  if (!fields::Read(f, "mesh", name, &ctx)) return;
  // An unknown name sets a null mesh, which replaces the previous one and counts as a change, and
  // is then reported below.
  SetMesh(Mesh::Primitive(name));
  if (!mesh_) ctx.Warn("unknown mesh \"" + name + "\" (cube, sphere, cylinder, capsule, plane or quad)");
}

// owner_ is tested first, so a renderer not yet attached to an object counts as invisible.
bool MeshRenderer::isVisible() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void MeshRenderer::Load(const nlohmann::json& f, LoadContext& ctx) {
  fields::Read(f, "color", color_, &ctx);
  fields::Read(f, "enabled", enabled_, &ctx);
  fields::Read(f, "castShadows", castShadows_, &ctx);
}

}  // namespace eng
