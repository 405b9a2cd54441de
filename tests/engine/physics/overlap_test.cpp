// The quick overlap answers agree with Bullet's own contact test wherever
// they give one, and they do give one in the plain cases.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Mesh.h"
#include "engine/physics/BulletShape.h"
#include "engine/physics/MeshShapes.h"
#include "engine/physics/OverlapTest.h"

using eng::physics::OverlapTest;
using Outcome = OverlapTest::Outcome;

namespace {

constexpr float kSlop = 1e-4f;
constexpr float kMargin = 2e-3f;

// Bullet's deepest contact between the two objects (+inf: none).
float BulletDeepest(btCollisionObject& a, btCollisionObject& b) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  world.addCollisionObject(&a);
  world.addCollisionObject(&b);
  world.performDiscreteCollisionDetection();
  float deepest = std::numeric_limits<float>::infinity();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) deepest = std::min(deepest, m->getContactPoint(j).getDistance());
  }
  world.removeCollisionObject(&a);
  world.removeCollisionObject(&b);
  return deepest;
}

btTransform RandomPlacement(std::mt19937& rng, float spread) {
  std::uniform_real_distribution<float> pos(-spread, spread), ang(-3.14159f, 3.14159f);
  btQuaternion q;
  q.setEulerZYX(ang(rng), ang(rng), ang(rng));
  return btTransform(q, btVector3(pos(rng), pos(rng), pos(rng)));
}

// Spheres of radius 0.75 placed at random over `shape` (its top near y = 0
// across -2..2), from `lowest` to 1.1 above it: every sure answer agrees
// with Bullet's contact test whichever way round it is asked, and both sure
// answers come up often.
void SpheresOverGroundAgreeWithBullet(btCollisionShape& shape, std::mt19937& rng, float lowest) {
  btSphereShape wheel(0.75f);
  int sure[3] = {0, 0, 0};
  for (int i = 0; i < 1500; ++i) {
    btCollisionObject ball, ground;
    ball.setCollisionShape(&wheel);
    ground.setCollisionShape(&shape);
    btTransform place = RandomPlacement(rng, 0.3f);
    ground.setWorldTransform(place);
    std::uniform_real_distribution<float> across(-2.0f, 2.0f), height(lowest, 1.1f);
    ball.setWorldTransform(btTransform(btQuaternion::getIdentity(), place(btVector3(across(rng), height(rng), across(rng)))));
    Outcome quick = OverlapTest::Test(ball, ground, kSlop, kMargin);
    ASSERT_EQ(quick, OverlapTest::Test(ground, ball, kSlop, kMargin)) << "at " << i;
    ++sure[static_cast<int>(quick)];
    if (quick == Outcome::Unsure) continue;
    float deepest = BulletDeepest(ball, ground);
    ASSERT_EQ(quick == Outcome::Overlap, deepest < -kSlop) << "sphere at " << i << ", Bullet's depth " << deepest;
  }
  EXPECT_GT(sure[static_cast<int>(Outcome::Overlap)], 100);
  EXPECT_GT(sure[static_cast<int>(Outcome::Apart)], 100);
}

// A bumpy open grid of triangles, a stand-in for a road surface, with a
// few triangles folded to nothing.
struct Surface {
  btTriangleMesh triangles;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  Surface() {
    const int n = 8;
    auto at = [](int i, int j) {
      return btVector3(i * 0.5f - 2, 0.15f * std::sin(i * 1.3f) * std::cos(j * 0.7f), j * 0.5f - 2);
    };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        triangles.addTriangle(at(i, j), at(i + 1, j), at(i, j + 1));
        triangles.addTriangle(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
    triangles.addTriangle(at(2, 2), at(2, 2), at(3, 3));  // no area
    shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
  }
};

struct Kinds {
  const char* name;
  std::function<std::unique_ptr<btCollisionShape>()> a, b;
  float spread;  // placements within this of the origin
};

TEST(OverlapTest, SureAnswersAgreeWithBulletAndPlainCasesAreSure) {
  Surface surface;
  const Kinds kinds[] = {
      {"capsule/sphere", [] { return std::make_unique<btCapsuleShape>(0.35f, 0.6f); },
       [] { return std::make_unique<btSphereShape>(0.3f); }, 0.9f},
      {"capsuleX/sphere", [] { return std::make_unique<btCapsuleShapeX>(0.2f, 1.0f); },
       [] { return std::make_unique<btSphereShape>(0.5f); }, 1.0f},
      {"capsule/box",
       [] { return std::make_unique<btCapsuleShape>(0.35f, 0.6f); },
       [] {
         auto box = std::make_unique<btBoxShape>(btVector3(0.21f, 0.4f, 0.15f));
         box->setMargin(0.005f);
         return box;
       },
       0.25f},
      {"capsuleZ/flat box",
       [] { return std::make_unique<btCapsuleShapeZ>(0.1f, 0.5f); },
       [] {
         auto box = std::make_unique<btBoxShape>(btVector3(1.0f, 0.05f, 1.0f));
         box->setMargin(0.005f);
         return box;
       },
       0.3f},
  };
  std::mt19937 rng(7);
  for (const Kinds& k : kinds) {
    SCOPED_TRACE(k.name);
    auto sa = k.a();
    auto sb = k.b();
    int sure[3] = {0, 0, 0};
    for (int i = 0; i < 1500; ++i) {
      btCollisionObject a, b;
      a.setCollisionShape(sa.get());
      b.setCollisionShape(sb.get());
      a.setWorldTransform(RandomPlacement(rng, k.spread));
      b.setWorldTransform(RandomPlacement(rng, k.spread));
      Outcome quick = OverlapTest::Test(a, b, kSlop, kMargin);
      ASSERT_EQ(quick, OverlapTest::Test(b, a, kSlop, kMargin)) << "at " << i;
      ++sure[static_cast<int>(quick)];
      if (quick == Outcome::Unsure) continue;
      float deepest = BulletDeepest(a, b);
      ASSERT_EQ(quick == Outcome::Overlap, deepest < -kSlop) << "at " << i << ", Bullet's depth " << deepest;
    }
    EXPECT_GT(sure[static_cast<int>(Outcome::Overlap)], 100);
    if (std::string(k.name).find("sphere") != std::string::npos) {
      EXPECT_GT(sure[static_cast<int>(Outcome::Apart)], 100);
    }
  }

  // Spheres over the surface: resting on it, sunk into it, above it.
  SpheresOverGroundAgreeWithBullet(*surface.shape, rng, 0.4f);
}

TEST(OverlapTest, PairsItDoesNotKnowAndNearTouchingPairsAreLeftToBullet) {
  btSphereShape s(0.5f);
  btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
  btCapsuleShape cap(0.25f, 1.0f);
  btCollisionObject a, b;
  a.setCollisionShape(&s);
  b.setCollisionShape(&box);
  EXPECT_EQ(OverlapTest::Test(a, b, kSlop, kMargin), Outcome::Unsure);  // sphere/box: Bullet's own is cheap
  a.setCollisionShape(&cap);
  b.setCollisionShape(&s);
  // Capsule axis along Y, radius 0.25; the sphere's surface 0.001 into it.
  b.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.749f, 0, 0)));
  EXPECT_EQ(OverlapTest::Test(a, b, kSlop, kMargin), Outcome::Unsure);
  b.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.7f, 0, 0)));
  EXPECT_EQ(OverlapTest::Test(a, b, kSlop, kMargin), Outcome::Overlap);
  b.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.8f, 0, 0)));
  EXPECT_EQ(OverlapTest::Test(a, b, kSlop, kMargin), Outcome::Apart);
}

}  // namespace

namespace {

eng::Mesh Strip(float lift) {
  eng::Mesh m;
  m.positions = {{-1, lift, 0}, {1, lift, 0}, {-1, lift, 4}, {1, lift, 4}};
  m.indices = {0, 2, 1, 1, 2, 3, 0, 1, 7};  // the last triangle points past the vertices: left out
  return m;
}

// A gently curving, banked road of `quads` cross sections, two triangles each.
eng::Mesh RoadStrip(int quads, float bank) {
  eng::Mesh m;
  for (int i = 0; i <= quads; ++i) {
    float t = 0.25f * static_cast<float>(i), side = std::sin(t * 0.1f) * 3.0f;
    m.positions.push_back({side - 1.5f, bank * 0.1f * t, t});
    m.positions.push_back({side + 1.5f, -bank * 0.1f * t + 0.01f * t, t});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(quads); ++i) {
    uint32_t a = 2 * i;
    m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  return m;
}

// Triangles strewn about a box, with equal centres and zero-thickness ones
// when asked (the split's ties and the thin-box rule).
eng::Mesh Scattered(int count, uint32_t seed, bool slivers = false) {
  eng::Mesh m;
  uint32_t s = seed;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < count; ++i) {
    eng::Vec3 c(next() * 40 - 20, next() * 6 - 3, next() * 40 - 20);
    if (slivers && i % 3 == 0) c = eng::Vec3(1, 0, 1);
    for (int k = 0; k < 3; ++k) {
      eng::Vec3 d(next() - 0.5f, next() - 0.5f, next() - 0.5f);
      if (slivers && i % 2 == 0) d.y = 0;
      m.positions.push_back(c + d * 2.0f);
    }
    uint32_t a = static_cast<uint32_t>(3 * i);
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2});
  }
  return m;
}

TEST(MeshShapes, SameTrianglesAtTheSameScaleShareAShapeWhoseTreeWaitsForItsFirstUse) {
  eng::physics::MeshShapes shapes;
  auto a = shapes.Get(Strip(0), eng::Vec3(1));
  auto b = shapes.Get(Strip(0), eng::Vec3(1));
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->getMeshInterface()->getNumSubParts(), 1);
  EXPECT_NE(shapes.Get(Strip(0), eng::Vec3(2)), a);    // scaled: other triangles
  EXPECT_NE(shapes.Get(Strip(0.5f), eng::Vec3(1)), a); // moved up
  eng::Mesh none;
  none.positions = {{0, 0, 0}};
  none.indices = {0, 1, 2};
  EXPECT_EQ(shapes.Get(none, eng::Vec3(1)), nullptr);

  EXPECT_EQ(a->getOptimizedBvh(), nullptr);
  eng::physics::MeshShapes::Ready(a.get());
  ASSERT_NE(a->getOptimizedBvh(), nullptr);
  // The bounds were there from the start and the tree does not move them.
  btVector3 mn, mx;
  a->getAabb(btTransform::getIdentity(), mn, mx);
  EXPECT_NEAR(mn.x(), -1, 1e-6);
  EXPECT_NEAR(mx.z(), 4, 1e-6);
}

// A shape's bounds are found without Bullet's six searches over the
// triangles; they, and the search tree quantised within them, must be what
// Bullet makes of the same triangles bit for bit, signed zeros included.
TEST(MeshShapes, BoundsAndTreeAreBulletsOwnBitForBit) {
  struct Case {
    const char* name;
    eng::Mesh mesh;
    eng::Vec3 scale;
  };
  auto mesh = [](std::vector<eng::Vec3> p, std::vector<uint32_t> i) {
    eng::Mesh m;
    m.positions = std::move(p);
    m.indices = std::move(i);
    return m;
  };
  const Case cases[] = {
      {"strip", Strip(0.25f), eng::Vec3(1)},
      {"scaled", Strip(0.25f), eng::Vec3(3, 0.5f, -2)},
      {"signed zeros", mesh({{-0.0f, 0, -0.0f}, {0, -0.0f, 1}, {1, 0, -0.0f}, {-0.0f, -0.0f, 0}}, {0, 1, 2, 3, 2, 1}),
       eng::Vec3(1)},
      {"flat at -0", mesh({{-0.0f, -0.0f, 2}, {-0.0f, 1, 3}, {-0.0f, 2, 2}}, {0, 1, 2}), eng::Vec3(1)},
      {"unused far corner", mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {500, 500, 500}}, {0, 1, 2}), eng::Vec3(1)},
      {"huge corner", mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 3e17f}}, {0, 1, 2}), eng::Vec3(1)},
      // Past 64 triangles the tree is cut into subtrees with headers of their own.
      {"road strip", RoadStrip(180, 0.37f), eng::Vec3(1)},
      {"road strip scaled", RoadStrip(90, -0.8f), eng::Vec3(1.5f, 1, -1)},
      {"scattered", Scattered(400, 7u), eng::Vec3(1)},
      {"scattered with slivers", Scattered(150, 11u, true), eng::Vec3(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::physics::MeshShapes shapes;
    auto ours = shapes.Get(c.mesh, c.scale);
    ASSERT_TRUE(ours);
    btTriangleMesh plain;
    for (const eng::Vec3& p : c.mesh.positions) plain.findOrAddVertex(eng::physics::ToBt(p * c.scale), false);
    for (size_t i = 0; i + 2 < c.mesh.indices.size(); i += 3)
      if (c.mesh.indices[i] < c.mesh.positions.size() && c.mesh.indices[i + 1] < c.mesh.positions.size() &&
          c.mesh.indices[i + 2] < c.mesh.positions.size())
        plain.addTriangleIndices(c.mesh.indices[i], c.mesh.indices[i + 1], c.mesh.indices[i + 2]);
    btBvhTriangleMeshShape bullets(&plain, true, false);
    EXPECT_EQ(std::memcmp(&ours->getLocalAabbMin(), &bullets.getLocalAabbMin(), 3 * sizeof(btScalar)), 0);
    EXPECT_EQ(std::memcmp(&ours->getLocalAabbMax(), &bullets.getLocalAabbMax(), 3 * sizeof(btScalar)), 0);
    eng::physics::MeshShapes::Ready(ours.get());
    bullets.buildOptimizedBvh();
    const auto& a = ours->getOptimizedBvh()->getQuantizedNodeArray();
    const auto& b = bullets.getOptimizedBvh()->getQuantizedNodeArray();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(&a[0], &b[0], a.size() * sizeof(a[0])), 0);
    const auto& x = ours->getOptimizedBvh()->getSubtreeInfoArray();
    const auto& y = bullets.getOptimizedBvh()->getSubtreeInfoArray();
    ASSERT_EQ(x.size(), y.size());
    for (int i = 0; i < x.size(); ++i) {  // field by field: the headers have padding
      EXPECT_EQ(std::memcmp(x[i].m_quantizedAabbMin, y[i].m_quantizedAabbMin, sizeof(x[i].m_quantizedAabbMin)), 0);
      EXPECT_EQ(std::memcmp(x[i].m_quantizedAabbMax, y[i].m_quantizedAabbMax, sizeof(x[i].m_quantizedAabbMax)), 0);
      EXPECT_EQ(x[i].m_rootNodeIndex, y[i].m_rootNodeIndex);
      EXPECT_EQ(x[i].m_subtreeSize, y[i].m_subtreeSize);
    }
    // The same quantisation: the grid's two far corners come out the same.
    for (unsigned short q : {0, 65535}) {
      const unsigned short corner[3] = {q, q, q};
      btVector3 p = ours->getOptimizedBvh()->unQuantize(corner), r = bullets.getOptimizedBvh()->unQuantize(corner);
      EXPECT_EQ(std::memcmp(&p, &r, 3 * sizeof(btScalar)), 0);
    }
  }
}

TEST(MeshShapes, UnusedShapesAreKeptWithinTheBudgetThenLetGoOldestFirst) {
  size_t one = 0;
  {
    eng::physics::MeshShapes probe;
    probe.Get(Strip(0), eng::Vec3(1));
    one = probe.bytes();
  }
  ASSERT_GT(one, 0u);
  const size_t kept = 8;
  eng::physics::MeshShapes shapes(one * kept);
  auto held = shapes.Get(Strip(-1), eng::Vec3(1));
  const size_t extra = 10;
  std::vector<std::weak_ptr<btBvhTriangleMeshShape>> made;
  for (size_t i = 0; i < kept + extra; ++i) made.push_back(shapes.Get(Strip(static_cast<float>(i)), eng::Vec3(1)));
  // Let go at once, each; the set stays within the budget and, once past
  // it, goes down to three quarters of it.
  EXPECT_LE(shapes.bytes(), one * kept);
  EXPECT_GE(shapes.size(), kept * 3 / 4);
  EXPECT_EQ(shapes.Get(Strip(-1), eng::Vec3(1)), held);  // in use: kept
  // The newest unused ones are the ones kept.
  EXPECT_TRUE(made.front().expired());
  EXPECT_FALSE(made.back().expired());
  auto before = shapes.size();
  EXPECT_EQ(shapes.Get(Strip(static_cast<float>(kept + extra - 1)), eng::Vec3(1)), made.back().lock());
  EXPECT_EQ(shapes.size(), before);
  // Shapes in use stay whatever the budget says.
  eng::physics::MeshShapes tight(1);
  auto a = tight.Get(Strip(1), eng::Vec3(1)), b = tight.Get(Strip(2), eng::Vec3(1));
  EXPECT_EQ(tight.size(), 2u);
  EXPECT_EQ(tight.Get(Strip(1), eng::Vec3(1)), a);
  a.reset();
  tight.Trim();
  EXPECT_EQ(tight.size(), 1u);
}

}  // namespace

namespace {

// A bumpy square of ground as the set makes it, every triangle with area,
// or with one triangle folded to nothing under (0, 0, 0) when asked: first
// or last of the mesh's triangles, so that the walk meets it before or after
// the ground the sphere sinks into.
eng::Mesh Ground(bool folded, bool foldedFirst) {
  eng::Mesh m;
  const int n = 8;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      m.positions.push_back({i * 0.5f - 2, 0.15f * std::sin(i * 1.3f) * std::cos(j * 0.7f), j * 0.5f - 2});
  auto at = [n](int i, int j) { return static_cast<uint32_t>(i * (n + 1) + j); };
  std::vector<uint32_t> ground;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      ground.insert(ground.end(), {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
  std::vector<uint32_t> fold;
  if (folded) {
    m.positions.push_back({0, 0.05f, 0});
    m.positions.push_back({0.3f, 0.05f, 0.2f});
    const uint32_t p = static_cast<uint32_t>(m.positions.size() - 2);
    fold = {p, p, p + 1};  // two corners the same: no area
  }
  m.indices = foldedFirst ? fold : ground;
  m.indices.insert(m.indices.end(), foldedFirst ? ground.begin() : fold.begin(), foldedFirst ? ground.end() : fold.end());
  return m;
}

}  // namespace

// Over ground with no thin triangle the sphere test may stop at the first
// triangle that lets the sphere in deep enough; its answers still agree with
// Bullet's. Over ground with a thin triangle near the sphere the answer stays
// unsure wherever the walk meets that triangle.
TEST(OverlapTest, ASphereSunkIntoGroundIsToldApartFromOneNearAThinTriangle) {
  eng::physics::MeshShapes shapes;
  auto clean = shapes.Get(Ground(false, false), eng::Vec3(1));
  ASSERT_TRUE(clean);
  EXPECT_TRUE(eng::physics::MeshShapes::MayHaveThinTriangles(*clean));  // not known before the tree
  eng::physics::MeshShapes::Ready(clean.get());
  EXPECT_FALSE(eng::physics::MeshShapes::MayHaveThinTriangles(*clean));

  std::mt19937 rng(11);
  SpheresOverGroundAgreeWithBullet(*clean, rng, 0.2f);

  btSphereShape wheel(0.75f);
  for (bool foldedFirst : {true, false}) {
    SCOPED_TRACE(foldedFirst ? "thin triangle first" : "thin triangle last");
    auto thin = shapes.Get(Ground(true, foldedFirst), eng::Vec3(1));
    ASSERT_TRUE(thin);
    eng::physics::MeshShapes::Ready(thin.get());
    EXPECT_TRUE(eng::physics::MeshShapes::MayHaveThinTriangles(*thin));
    btCollisionObject ball, ground;
    ball.setCollisionShape(&wheel);
    ground.setCollisionShape(thin.get());
    ground.setWorldTransform(btTransform::getIdentity());
    ball.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)));  // 0.35 deep
    EXPECT_EQ(OverlapTest::Test(ball, ground, kSlop, kMargin), Outcome::Unsure);
    ground.setCollisionShape(clean.get());
    EXPECT_EQ(OverlapTest::Test(ball, ground, kSlop, kMargin), Outcome::Overlap);
  }
}

TEST(OverlapTest, AMeshIsThinWhereAnyTriangleHasNoArea) {
  const struct {
    const char* name;
    std::vector<eng::Vec3> corners;
    bool thin;
  } cases[] = {
      {"a plain triangle", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, false},
      {"two corners the same", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, true},
      {"corners in a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, true},
      {"a sliver still wide enough", {{0, 0, 0}, {10, 0, 0}, {5, 0, 1e-3f}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    btTriangleMesh mesh;
    mesh.addTriangle({0, 0, 5}, {0, 0, 6}, {1, 0, 5});  // a plain one first
    mesh.addTriangle(btVector3(c.corners[0].x, c.corners[0].y, c.corners[0].z),
                     btVector3(c.corners[1].x, c.corners[1].y, c.corners[1].z),
                     btVector3(c.corners[2].x, c.corners[2].y, c.corners[2].z));
    EXPECT_EQ(OverlapTest::AnyTooThin(mesh), c.thin);
  }
}

// What a sphere keeps between asks only saves work: rolled along a road,
// lifted off it, sunk into it, handed a hint that points past the mesh's
// last triangle or at another mesh, it gets the answer it gets with nothing
// kept.
TEST(OverlapTest, WhatASphereKeepsBetweenAsksNeverChangesTheAnswer) {
  eng::physics::MeshShapes shapes;
  auto road = shapes.Get(RoadStrip(160, 1.0f), eng::Vec3(1));
  auto other = shapes.Get(RoadStrip(40, -1.0f), eng::Vec3(1));
  ASSERT_TRUE(road && other);
  eng::physics::MeshShapes::Ready(road.get());
  eng::physics::MeshShapes::Ready(other.get());
  ASSERT_FALSE(eng::physics::MeshShapes::MayHaveThinTriangles(*road));
  btSphereShape wheel(0.4f);
  btCollisionObject ball, ground;
  ball.setCollisionShape(&wheel);
  ground.setCollisionShape(road.get());
  ground.setWorldTransform(btTransform(btQuaternion(0.1f, 0.02f, 0), btVector3(0.5f, -0.2f, 0)));
  const struct {
    const char* name;
    float height;  // above the road's middle line, before the road's own tilt
    float wobble;  // up and down with each step
  } rides[] = {{"resting on it", 0.38f, 0.0f}, {"sunk into it", 0.2f, 0.0f}, {"on and off it", 0.4f, 0.3f}};
  for (const auto& r : rides) {
    SCOPED_TRACE(r.name);
    eng::physics::OverlapTest::SinkHint hint;
    int overlaps = 0;
    for (int step = 0; step < 400; ++step) {
      const float z = 0.1f * static_cast<float>(step), side = std::sin(z * 0.1f) * 3.0f;
      const float y = r.height + r.wobble * std::sin(step * 0.9f);
      ball.setWorldTransform(ground.getWorldTransform() *
                             btTransform(btQuaternion::getIdentity(), btVector3(side, y + 0.005f * z, z)));
      const Outcome plain = OverlapTest::Test(ball, ground, kSlop, kMargin);
      ASSERT_EQ(OverlapTest::Test(ball, ground, kSlop, kMargin, &hint, nullptr), plain) << "step " << step;
      ASSERT_EQ(OverlapTest::Test(ground, ball, kSlop, kMargin, nullptr, &hint), plain) << "step " << step;
      overlaps += plain == Outcome::Overlap;
      if (step == 150) hint.triangle[0] = hint.triangle[1] = 1 << 20;  // past the last triangle
      if (step == 250) std::swap(hint.mesh[0], hint.mesh[1]);           // the other slot's
      if (step == 300) hint.mesh[0] = hint.mesh[1] = other.get();       // another mesh's triangles
    }
    EXPECT_GT(overlaps, 50);
  }
}
