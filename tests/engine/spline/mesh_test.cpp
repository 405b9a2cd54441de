/*
 * Checks generated triangle meshes: the primitives made by name and the strip or slab a SplineMesh
 * extrudes along a Spline. Both kinds go through one winding check that ties index order to vertex
 * normals, and are then measured by their bounds. The generator tests share a straight road along
 * +Z and read the mesh from the object's MeshFilter or from the generator itself. Changed
 * generator settings are followed by Rebuild before the mesh is read again, while a rewritten
 * curve must bring a new mesh without that call.
 */
#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/World.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMesh.h"

using namespace eng;

namespace {

// Every triangle winds so that cross(b - a, c - a) agrees with its normals.
void ExpectWoundOutwards(const Mesh& m) {
  // The array checks are fatal because the loop reads indices in threes and uses the same index
  // for positions and normals. A fatal failure leaves only this helper, so the calling test still
  // runs on.
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    ASSERT_LT(std::max({a, b, c}), m.positions.size());
    // The length of this product is twice the triangle's area, so the strict test below also fails
    // a triangle with no area. Summing the corner normals lets smooth surfaces pass, where each
    // corner has its own.
    Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    ASSERT_GT(glm::dot(n, m.normals[a] + m.normals[b] + m.normals[c]), 0) << "triangle " << i / 3;
  }
}

TEST(MeshTest, PrimitivesHaveTheirUsualSizesAndFaceOutwards) {
  const struct {
    const char* name;
    Vec3 min, max;
  } cases[] = {
      {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},   {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},     {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {"plane", {-5, 0, -5}, {5, 0, 5}},                     {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = Mesh::Primitive(c.name);
    ASSERT_TRUE(m);
    EXPECT_EQ(m, Mesh::Primitive(c.name));  // shared
    Vec3 lo, hi;
    m->Bounds(lo, hi);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.min[k], 1e-5f);
      EXPECT_NEAR(hi[k], c.max[k], 1e-5f);
    }
    ExpectWoundOutwards(*m);
    // Outward: each face normal points away from the centre.
    for (size_t i = 0; i < m->positions.size(); ++i)
      if (std::string(c.name) != "plane" && std::string(c.name) != "quad") {
        // The solid shapes are centred on the origin, so a vertex's position doubles as its
        // outward direction. Plane and quad contain the origin, which would make this dot product
        // zero.
        EXPECT_GT(glm::dot(m->normals[i], m->positions[i]), 0);
      }
  }
  EXPECT_FALSE(Mesh::Primitive("teapot"));
  EXPECT_EQ(Mesh::Quad().normals[0], Vec3(0, 0, -1));
}

TEST(MeshTest, MeshFilterAndRendererReadTheirTemplateFields) {
  World world;
  auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({"name": "Box", "components": [
      {"type": "MeshFilter", "mesh": "cube"},
      {"type": "MeshRenderer", "color": "#FF000080", "castShadows": false}]})"),
                                 "test/Box");
  GameObject* box = prefab->Instantiate();
  EXPECT_EQ(box->GetComponent<MeshFilter>()->mesh(), Mesh::Primitive("cube"));
  auto* r = box->GetComponent<MeshRenderer>();
  EXPECT_FLOAT_EQ(r->color().r, 1.0f);
  // The last hex pair of the colour is alpha: 0x80 is 128, giving 128 / 255, about 0.502.
  EXPECT_NEAR(r->color().a, 128 / 255.0f, 1e-6f);
  EXPECT_FALSE(r->castShadows());
  EXPECT_TRUE(r->isVisible());
  box->SetActive(false);
  EXPECT_FALSE(r->isVisible());
}

class SplineMeshTest : public ::testing::Test {
 protected:
  World world;
  // Makes a straight curve 20 long. The points are local, so pos moves the object without changing
  // their values.
  GameObject* Road(Vec3 pos) {
    GameObject* go = world.CreateObject("Road");
    go->transform().SetPosition(pos);
    auto* s = go->AddComponent<Spline>();
    s->SetPoints({SplinePoint(Vec3(0, 0, 0)), SplinePoint(Vec3(0, 0, 10)), SplinePoint(Vec3(0, 0, 20))},
                 Spline::Space::Local);
    return go;
  }
};

TEST_F(SplineMeshTest, StripAndSlabFollowTheCurveInLocalSpace) {
  GameObject* road = Road(Vec3(7, 3, -2));
  auto* gen = road->AddComponent<SplineMesh>();  // builds on attach: the object is active
  gen->SetWidth(2);
  gen->SetSpacing(1);
  gen->Rebuild();
  auto mesh = road->GetComponent<MeshFilter>()->mesh();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh, gen->mesh());
  // Length 20 at spacing 1 makes 20 steps with a row at both ends. Each step is one quad, hence
  // two triangles.
  EXPECT_EQ(mesh->positions.size(), 21u * 2);  // 21 rows of a two-point profile
  EXPECT_EQ(mesh->triangleCount(), 20u * 2);
  // The object stands at (7, 3, -2), yet the bounds start at z = 0 and reach half the width of 2
  // to either side of x = 0, because vertices are stored relative to the object.
  Vec3 lo, hi;
  mesh->Bounds(lo, hi);
  EXPECT_NEAR(lo.x, -1, 1e-4f);
  EXPECT_NEAR(hi.x, 1, 1e-4f);
  EXPECT_NEAR(lo.y, 0, 1e-4f);
  EXPECT_NEAR(hi.y, 0, 1e-4f);
  EXPECT_NEAR(lo.z, 0, 1e-4f);
  EXPECT_NEAR(hi.z, 20, 1e-4f);
  ExpectWoundOutwards(*mesh);
  for (const Vec3& n : mesh->normals) EXPECT_NEAR(n.y, 1, 1e-5f);  // the top faces up

  gen->SetThickness(0.5f);
  // The range is given in reverse and still keeps the middle half, from 0.25 * 20 = 5 to 0.75 * 20
  // = 15.
  gen->SetClipRange(0.75, 0.25);
  gen->Rebuild();
  mesh = road->GetComponent<MeshFilter>()->mesh();
  mesh->Bounds(lo, hi);
  EXPECT_NEAR(lo.y, -0.5f, 1e-4f);
  EXPECT_NEAR(hi.y, 0, 1e-4f);
  EXPECT_NEAR(lo.z, 5, 1e-4f);
  EXPECT_NEAR(hi.z, 15, 1e-4f);
  ExpectWoundOutwards(*mesh);
  for (size_t i = 0; i < mesh->positions.size(); ++i) {  // four sides, all facing away from the slab's middle
    // Taking the vertex's own z leaves only the direction across the slab. A cap over an end would
    // have its normal along z and score zero, so this also rules out caps.
    Vec3 mid(0, -0.25f, mesh->positions[i].z);
    EXPECT_GT(glm::dot(mesh->normals[i], mesh->positions[i] - mid), 0);
  }
}

TEST_F(SplineMeshTest, RewritingTheCurveRegeneratesTheMesh) {
  GameObject* road = Road(Vec3(0));
  auto* gen = road->AddComponent<SplineMesh>();
  auto before = gen->mesh();
  auto* spline = road->GetComponent<Spline>();
  // With the road at the origin, world and local coordinates agree, so the bounds can be compared
  // with the points as written.
  spline->SetPoints({SplinePoint(Vec3(0, 2, 0)), SplinePoint(Vec3(0, 2, 5))}, Spline::Space::World);
  ASSERT_NE(gen->mesh(), before);
  Vec3 lo, hi;
  gen->mesh()->Bounds(lo, hi);
  EXPECT_NEAR(lo.y, 2, 1e-4f);
  EXPECT_NEAR(hi.z, 5, 1e-4f);

  // A curve too short to extrude gives an empty mesh, never a failure.
  spline->SetPoints({SplinePoint(Vec3(0, 2, 0))});
  EXPECT_TRUE(gen->mesh()->empty());
}

}  // namespace
