#include <gtest/gtest.h>

#include "game/road/RoadCtrl.h"
#include "game/road/SplineProxy.h"
#include "tests/road/RoadTestEnv.h"

using namespace tovrin;
using eng::Vec3;

namespace {
// A curve in world coordinates through the given points.
eng::Spline* Curve(eng::World& w, std::vector<Vec3> pts, bool rails = false) {
  eng::GameObject* go = w.CreateObject("curve");
  auto* s = go->AddComponent<eng::Spline>();
  s->SetType(eng::Spline::Type::Linear);
  std::vector<eng::SplinePoint> sp;
  for (auto& p : pts) sp.emplace_back(p);
  s->SetPoints(sp, eng::Spline::Space::World);
  if (rails) go->AddComponent<SplineProxy>();
  return s;
}

void Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct Fixture {
  roadtest::Clean env;
  RoadCtrl* road;
  Fixture() {
    env.world->CreateObject("ObjectPool")->AddComponent<ObjectPool>();
    road = env.world->CreateObject("RoadCtrl")->AddComponent<RoadCtrl>();
    road->Init();
  }
};
}  // namespace

TEST(RoadQuery, FractionsAreClampedAndAPieceEndIsNotTheNextStart) {
  Fixture f;
  // Two curves that do not touch, so the end of one and the start of the other differ.
  eng::Spline* a = Curve(*f.env.world, {{0, 0, 0}, {0, 0, 10}});
  eng::Spline* b = Curve(*f.env.world, {{100, 0, 0}, {100, 0, 30}});
  SplineList list{a, b};
  float total = RoadCtrl::GetTotalLength(list);
  EXPECT_NEAR(total, 40, 1e-3);
  Near(f.road->GetSplineListPoint(list, -0.2f, total).pos, {0, 0, 0});
  Near(f.road->GetSplineListPoint(list, 0.25f, total).pos, {0, 0, 10});   // exactly a's end
  Near(f.road->GetSplineListPoint(list, 0.5f, total).pos, {100, 0, 10});  // 20 units: 10 into b
  Near(f.road->GetSplineListPoint(list, 1.2f, total).pos, {100, 0, 30});
  Near(f.road->GetSplinePoint(b, 2.0f).pos, {100, 0, 30});
  Near(f.road->GetSplinePoint(b, 0.5f).dir, {0, 0, 1});
  // An empty chain answers the origin with zero angles and no direction.
  PointData none = f.road->GetSplineListPoint({}, 0.5f, 0);
  Near(none.pos, {0, 0, 0});
  Near(none.dir, {0, 0, 0});
}

TEST(RoadQuery, LocalPointsTurnWithTheRoad) {
  Fixture f;
  eng::Spline* east = Curve(*f.env.world, {{0, 0, 0}, {10, 0, 0}});
  SplineList list{east};
  // On the centre line the point is the road point itself.
  PointData c = f.road->LocalToWorldPoint(list, 0, 0, 3, 0.5f);
  Near(c.pos, {5, 0, 0});
  Near(c.euler, {0, 90, 0});
  // Heading +X, "right" is -Z; y is height above the road.
  PointData p = f.road->LocalToWorldPoint(list, 2, 1.5f, 0, 0.5f);
  Near(p.pos, {5, 1.5f, -2});
  EXPECT_EQ(p.dir.y, 0);

  // A flat curve authored 2 to the left and 0..4 ahead lands 2 to the left of
  // the road from road fraction 0.25 on: here at z = +2.
  eng::Spline* rail = Curve(*f.env.world, {{-2, 0, 0}, {-2, 0, 2}, {-2, 0, 4}});
  auto pts = f.road->GetSplinePoints(list, rail, 0.25f);
  ASSERT_EQ(pts.size(), 3u);
  Near(pts[0].position, {2.5f, 0, 2});
  Near(pts[1].position, {4.5f, 0, 2});
  Near(pts[2].position, {6.5f, 0, 2});
  EXPECT_EQ(pts[1].normal, Vec3(0, 1, 0));
  EXPECT_EQ(pts[1].tangent, pts[1].position);
}

TEST(RoadQuery, NextTrackFindsTheFirstRailPieceEndingAheadOfTheProgress) {
  Fixture f;
  eng::Spline* a = Curve(*f.env.world, {{0, 0, 0}, {0, 0, 10}});
  eng::Spline* b = Curve(*f.env.world, {{0, 0, 10}, {0, 0, 30}}, true);
  eng::Spline* c = Curve(*f.env.world, {{0, 0, 30}, {0, 0, 40}});
  SplineList list{a, b, c};
  float s = -1, e = -1;
  EXPECT_EQ(RoadCtrl::GetNextTrack(list, 0.0f, s, e), b);
  EXPECT_NEAR(s, 10, 1e-3);
  EXPECT_NEAR(e, 30, 1e-3);
  EXPECT_EQ(RoadCtrl::GetNextTrack(list, 0.75f, s, e), b);  // its end, exactly
  EXPECT_EQ(RoadCtrl::GetNextTrack(list, 0.8f, s, e), nullptr);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(RoadCtrl::GetProgressSpline(list, 0.8f, e), c);
  EXPECT_NEAR(e, 40, 1e-3);
  EXPECT_EQ(RoadCtrl::GetNextTrack({}, 0, s, e), nullptr);
}
