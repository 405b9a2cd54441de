#include "PhysicsFixture.h"

#include "engine/core/Layers.h"
#include "engine/core/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMesh.h"

#include <sstream>

using namespace eng;
using namespace physics_test;

namespace {

class RaycastTest : public PhysicsTest {
 protected:
  // A straight road climbing 1 in 5 along +Z, 2 wide, on layer "Ray",
  // its object at (1, 1, 0): the surface at z is 1 + z / 5 high.
  GameObject* Road() {
    GameObject* road = Make("Road", Vec3(1, 1, 0));
    road->SetTag("Road");
    road->SetLayer(Layers::Ray);
    auto* spline = road->AddComponent<Spline>();
    spline->SetPoints({SplinePoint(Vec3(0, 0, 0)), SplinePoint(Vec3(0, 2, 10)), SplinePoint(Vec3(0, 4, 20))},
                      Spline::Space::Local);
    road->AddComponent<SplineMesh>()->SetWidth(2);
    road->AddComponent<MeshCollider>();
    road->GetComponent<SplineMesh>()->Rebuild();
    return road;
  }
  const uint32_t probe = Layers::Mask({"Ray", "RayAndTrigger"});
};

TEST_F(RaycastTest, DownwardRayHitsRoadMeshAtItsSurface) {
  GameObject* road = Road();
  struct Case {
    Vec3 origin;
    uint32_t mask;
    bool hits;
    float height;
  };
  const Case cases[] = {
      {{1.2f, 20, 5}, probe, true, 2.0f},
      {{0.2f, 20, 17.5f}, probe, true, 4.5f},
      {{1.2f, 20, 5}, Layers::Mask({"Default"}), false, 0},  // the road's layer is not in the mask
      {{2.5f, 20, 5}, probe, false, 0},                      // beside the 2-wide road
      {{1.2f, 20, 25}, probe, false, 0},                     // past its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.z);
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(c.origin, Vec3(0, -5, 0), 100, c.mask, hit), c.hits);
    if (!c.hits) continue;
    EXPECT_NEAR(hit.point.y, c.height, 1e-3);
    EXPECT_NEAR(hit.distance, 20 - c.height, 1e-3);
    EXPECT_GT(hit.normal.y, 0.97f);
    EXPECT_EQ(hit.gameObject(), road);
    EXPECT_EQ(hit.collider->tag(), "Road");
  }
  // The ray stops at its length.
  EXPECT_FALSE(Physics::Raycast(Vec3(1.2f, 20, 5), Vec3(0, -1, 0), 17.9f, probe));
  EXPECT_TRUE(Physics::Raycast(Vec3(1.2f, 20, 5), Vec3(0, -1, 0), 18.1f, probe));
}

TEST_F(RaycastTest, RoadColliderFollowsItsObjectAndItsCurve) {
  GameObject* road = Road();
  RaycastHit hit;
  road->transform().SetPosition(Vec3(1, 4, 0));  // moved without a physics step
  ASSERT_TRUE(Physics::Raycast(Vec3(1.2f, 20, 5), Vec3(0, -1, 0), 100, probe, hit));
  EXPECT_NEAR(hit.point.y, 5.0f, 1e-3);

  // Rewriting the curve regenerates the mesh and the collider with it.
  road->GetComponent<Spline>()->SetPoints(
      {SplinePoint(Vec3(1, 0, 0)), SplinePoint(Vec3(1, 0, 10)), SplinePoint(Vec3(1, 0, 20))}, Spline::Space::World);
  ASSERT_TRUE(Physics::Raycast(Vec3(1.2f, 20, 5), Vec3(0, -1, 0), 100, probe, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3);
}

TEST_F(RaycastTest, RaysHitTriggersAndReportTheClosest) {
  GameObject* coin = TriggerBox("Coin", Vec3(0, 3, 0), Vec3(1));
  coin->SetLayer(Layers::RayAndTrigger);
  coin->SetTag("Coin");
  GameObject* ground = Make("Ground", Vec3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vec3(10, 1, 10));
  ground->SetLayer(Layers::Ray);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 100, probe, hit));
  EXPECT_EQ(hit.collider->tag(), "Coin");
  EXPECT_NEAR(hit.distance, 6.5f, 1e-4);
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-4);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4);

  auto all = Physics::RaycastAll(Vec3(0, 10, 0), Vec3(0, -1, 0), 100, probe);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject(), coin);
  EXPECT_EQ(all[1].gameObject(), ground);
  EXPECT_NEAR(all[1].distance, 10.0f, 1e-4);

  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 100, Layers::Mask({"Ray"}), hit));
  EXPECT_EQ(hit.gameObject(), ground);

  // A scaled sphere is hit at its scaled radius; a body's child collider too.
  GameObject* ball = KinematicBody("Ball", Vec3(20, 0, 0));
  GameObject* part = Make("Part", Vec3(0, 0, 2), ball);
  part->transform().SetLocalScale(Vec3(3));
  Sphere(part, 0.5f);
  ASSERT_TRUE(Physics::Raycast(Vec3(20, 10, 2), Vec3(0, -1, 0), 100, Physics::AllLayers, hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3);
  EXPECT_EQ(hit.rigidbody(), ball->GetComponent<Rigidbody>());

  EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0), 100, probe));  // no direction
  world.DestroyImmediate(coin);
  EXPECT_FALSE(all[0].collider);  // a kept hit reads as empty once its collider is gone
}

}  // namespace

// Pieces of road with the same triangles share one shape; each still takes
// rays where it stands, and a piece whose mesh changes gets its own again.
TEST_F(RaycastTest, PiecesWithTheSameTrianglesShareAShapeAndEachTakesRaysWhereItStands) {
  auto strip = std::make_shared<Mesh>();
  strip->positions = {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 4}, {1, 0, 4}};
  strip->indices = {0, 2, 1, 1, 2, 3};
  std::vector<GameObject*> pieces;
  for (int i = 0; i < 3; ++i) {
    GameObject* g = Make("Piece" + std::to_string(i), Vec3(0, i * 0.5f, i * 4.0f));
    g->SetLayer(Layers::Ray);
    auto copy = std::make_shared<Mesh>(*strip);  // same content, another object
    g->AddComponent<MeshCollider>()->SetSharedMesh(copy);
    pieces.push_back(g);
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.3f, 10, i * 4.0f + 2), Vec3(0, -1, 0), 100, probe, hit));
    EXPECT_EQ(hit.gameObject(), pieces[i]);
    EXPECT_NEAR(hit.point.y, i * 0.5f, 1e-5);
  }
  // The middle piece's mesh is raised: it alone moves up.
  auto raised = std::make_shared<Mesh>(*strip);
  for (Vec3& p : raised->positions) p.y += 2;
  pieces[1]->GetComponent<MeshCollider>()->SetSharedMesh(raised);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.3f, 10, i * 4.0f + 2), Vec3(0, -1, 0), 100, probe, hit));
    EXPECT_NEAR(hit.point.y, i * 0.5f + (i == 1 ? 2 : 0), 1e-5);
  }
  // A wheel on the last piece sees it in its trigger.
  GameObject* wheel = KinematicBody("Wheel", Vec3(0, 1.0f + 0.5f, 9));
  Sphere(wheel, 0.6f, true);
  auto* log = wheel->AddComponent<Recorder>();
  Step();
  EXPECT_EQ(log->Take(), Log{"enter Piece2"});
}

// Asked only whether it hits, a ray stops at its first hit; it answers as the
// nearest-hit ray does for every ray: across the road and its edges, through
// a trigger and a box in and out of the mask, grazing the road's side, along
// its surface, starting inside the box, and too short to reach anything.
TEST_F(RaycastTest, AskedOnlyWhetherItHitsARayAnswersAsTheNearestHitRayDoes) {
  Road();
  GameObject* coin = TriggerBox("Coin", Vec3(1, 3, 6), Vec3(1));
  coin->SetLayer(Layers::RayAndTrigger);
  GameObject* crate = Make("Crate", Vec3(1.5f, 2, 12));
  crate->AddComponent<BoxCollider>()->SetSize(Vec3(1, 2, 1));
  crate->SetLayer(Layers::Default);
  const uint32_t masks[] = {probe, Layers::Mask({"Ray"}), Layers::Mask({"Default"}), Physics::AllLayers};
  struct Ray {
    Vec3 origin, direction;
    float length;
  };
  std::vector<Ray> rays;
  for (float x = -0.25f; x <= 2.25f; x += 0.125f)  // 0 and 2 are the road's edges
    for (float z = -1; z <= 22; z += 0.5f) rays.push_back({Vec3(x, 9, z), Vec3(0, -1, 0), 12});
  for (float y = 0.5f; y <= 6; y += 0.25f) {
    rays.push_back({Vec3(-3, y, 6), Vec3(1, 0, 0), 10});       // sideways, through the coin and the road's side
    rays.push_back({Vec3(1, y + 0.2f, -2), Vec3(0, 0.2f, 1), 30});  // along the climbing surface
  }
  rays.push_back({Vec3(1.5f, 2, 12), Vec3(0, -1, 0), 5});  // from inside the crate
  rays.push_back({Vec3(1, 9, 5), Vec3(0, -1, 0), 3});      // short of everything
  rays.push_back({Vec3(1, 9, 5), Vec3(0, -1, 0), 0});      // no length
  // Asked at once, and again once the world has stepped long enough for the
  // objects that stay put to be kept apart from the moving ones.
  for (int steps : {0, 10}) {
    Step(steps);
    int hits = 0;
    for (uint32_t mask : masks)
      for (const Ray& r : rays) {
        RaycastHit hit;
        const bool nearest = Physics::Raycast(r.origin, r.direction, r.length, mask, hit);
        hits += nearest;
        EXPECT_EQ(Physics::Raycast(r.origin, r.direction, r.length, mask), nearest)
            << "from " << r.origin.x << "," << r.origin.y << "," << r.origin.z << " mask " << mask << " after "
            << steps << " steps";
      }
    EXPECT_GT(hits, 200) << "too few rays hit anything to tell";
  }
}

// The same on a road turned, tilted and scaled, where the ray is taken into
// the mesh's own space first: rays fanned out from above and from the sides,
// every direction also reversed, some ending just short of the surface.
TEST_F(RaycastTest, AskedOnlyWhetherItHitsATurnedScaledRoadARayAnswersAsTheNearestHitRayDoes) {
  GameObject* road = Road();
  road->transform().SetEulerAngles(Vec3(12, 35, -7));
  road->transform().SetLocalScale(Vec3(1.5f, 0.75f, 1.25f));
  int hits = 0, rays = 0;
  for (float x = -4; x <= 14; x += 1.5f)
    for (float z = -2; z <= 26; z += 1.25f)
      for (const Vec3& d : {Vec3(0, -1, 0), Vec3(0.3f, -1, 0.2f), Vec3(-0.5f, -0.4f, 0.1f), Vec3(1, -0.05f, 0.3f)})
        for (float sign : {1.0f, -1.0f})
          for (float length : {30.0f, 5.5f}) {
            const Vec3 origin(x, sign > 0 ? 9.0f : -3.0f, z);
            RaycastHit hit;
            const bool nearest = Physics::Raycast(origin, d * sign, length, probe, hit);
            hits += nearest;
            ++rays;
            ASSERT_EQ(Physics::Raycast(origin, d * sign, length, probe), nearest)
                << "from " << x << "," << origin.y << "," << z << " along " << d.x * sign << "," << d.y * sign << ","
                << d.z * sign << " for " << length;
          }
  EXPECT_GT(hits, 200) << "too few rays hit the road to tell";
  EXPECT_GT(rays - hits, 200) << "too few rays miss the road to tell";
}

// The nearest-hit ray finds what the all-hits ray finds first: the same
// collider (of those tied for nearest, the one made first) at the same
// distance with the same normal. A row of crates and coins over the road
// gives the broadphase trees some depth; asked at once, once the still
// objects have been moved to the tree of those that stay put, and with one
// crate moved back out of it.
TEST_F(RaycastTest, TheNearestHitOfARayIsTheFirstOfAllItsHits) {
  Road();
  std::vector<GameObject*> crates;
  for (int i = 0; i < 10; ++i) {
    GameObject* crate = Make("Crate" + std::to_string(i), Vec3(0.4f + 0.15f * i, 1.6f + i * 0.4f, 1.5f + i * 2));
    crate->AddComponent<BoxCollider>()->SetSize(Vec3(0.8f, 0.6f, 0.8f));
    crate->SetLayer(i % 3 ? Layers::Default : Layers::Ray);
    crates.push_back(crate);
    TriggerBox("Coin" + std::to_string(i), Vec3(1.6f - 0.1f * i, 2.4f + i * 0.4f, 2.5f + i * 2), Vec3(0.5f))
        ->SetLayer(Layers::RayAndTrigger);
  }
  const uint32_t masks[] = {probe, Layers::Mask({"Ray"}), Layers::Mask({"Default"}), Physics::AllLayers};
  struct Ray {
    Vec3 origin, direction;
    float length;
  };
  std::vector<Ray> rays;
  for (float x = -0.25f; x <= 2.25f; x += 0.25f)
    for (float z = -1; z <= 22; z += 0.5f) {
      rays.push_back({Vec3(x, 9, z), Vec3(0, -1, 0), 12});
      rays.push_back({Vec3(x, -2, z), Vec3(0.1f, 1, 0.05f), 12});  // from under the road, up through it
    }
  for (float y = 0.5f; y <= 6; y += 0.25f) {
    rays.push_back({Vec3(-3, y, 6), Vec3(1, 0, 0.1f), 10});
    rays.push_back({Vec3(1, y + 0.2f, -2), Vec3(0, 0.2f, 1), 30});  // along the row
    rays.push_back({Vec3(1.2f, y + 0.4f, 24), Vec3(-0.02f, -0.2f, -1), 30});  // back along it
  }
  int compared = 0;
  for (int stage = 0; stage < 3; ++stage) {
    if (stage == 1) Step(10);
    if (stage == 2) {
      crates[4]->transform().SetPosition(Vec3(1, 3.2f, 9.5f));
      Step(1);
    }
    for (uint32_t mask : masks)
      for (const Ray& r : rays) {
        RaycastHit hit;
        const bool nearest = Physics::Raycast(r.origin, r.direction, r.length, mask, hit);
        const std::vector<RaycastHit> all = Physics::RaycastAll(r.origin, r.direction, r.length, mask);
        const auto where = [&] {
          std::ostringstream s;
          s << "from " << r.origin.x << "," << r.origin.y << "," << r.origin.z << " mask " << mask << " stage " << stage;
          return s.str();
        };
        ASSERT_EQ(nearest, !all.empty()) << where();
        if (!nearest) continue;
        ++compared;
        EXPECT_EQ(hit.collider.get(), all[0].collider.get())
            << where() << ": hit " << hit.collider->gameObject().name() << ", first of all "
            << all[0].collider->gameObject().name();
        EXPECT_EQ(hit.distance, all[0].distance) << where();
        EXPECT_EQ(hit.normal, all[0].normal) << where();
        EXPECT_NEAR(glm::length(hit.point - all[0].point), 0.0f, 1e-4f) << where();
      }
  }
  EXPECT_GT(compared, 1000) << "too few rays hit anything to tell";
}

// Of colliders hit at exactly the same distance the one made first is the
// nearest hit, however the broadphase happens to hold them: pairs of boxes
// in the same place, with none to three unrelated boxes made between the
// two, asked at once and again once the still ones have gone over to the
// tree of those that stay put (and it has been built again).
TEST_F(RaycastTest, OfCollidersHitAtTheSameDistanceTheOneMadeFirstIsTheNearest) {
  std::vector<std::pair<GameObject*, GameObject*>> pairs;  // (made first, made second)
  for (int i = 0; i < 24; ++i) {
    const Vec3 at(i * 3.0f, 0, 0);
    GameObject* first = Make("First" + std::to_string(i), at);
    first->AddComponent<BoxCollider>()->SetSize(Vec3(1));
    for (int k = 0; k < i % 4; ++k)
      Make("Filler" + std::to_string(i) + "_" + std::to_string(k), at + Vec3(0, -3 - k, 1.5f))
          ->AddComponent<BoxCollider>();
    GameObject* second = Make("Second" + std::to_string(i), at);
    second->AddComponent<BoxCollider>()->SetSize(Vec3(1));
    pairs.emplace_back(first, second);
  }
  for (int steps : {0, 10}) {
    Step(steps);
    for (auto& [first, second] : pairs) {
      RaycastHit hit;
      const Vec3 above = first->transform().position() + Vec3(0.1f, 5, -0.2f);
      ASSERT_TRUE(Physics::Raycast(above, Vec3(0, -1, 0), 20, Physics::AllLayers, hit));
      EXPECT_EQ(&hit.collider->gameObject(), first) << "over " << first->name() << " after " << steps << " steps";
      EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    }
  }
}
