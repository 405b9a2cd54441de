/*
 * Tests Spline as a curve measured by arc length and SplineFollower as the component that places
 * an object on it. The Catmull-Rom case is compared with a dense reference polyline, the others
 * mostly with shapes whose lengths can be worked out by hand. Apart from the template test, curves
 * come from one fixture helper and are then queried by distance, by percent or by nearest point.
 * Points can be written and read in local or world space whichever of the two the curve keeps.
 * With automatic updates off, queries go on answering from the last Rebuild.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"

using namespace eng;

namespace {

// The tolerance applies to each axis by itself, not to the distance between the two points.
void ExpectNear(const Vec3& a, const Vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

std::vector<SplinePoint> Points(std::initializer_list<Vec3> ps) {
  std::vector<SplinePoint> out;
  // Only the position is given here. Tests that need handles, normals or sizes set them on the
  // returned points before handing these to a spline.
  for (const Vec3& p : ps) out.emplace_back(p);
  return out;
}

// Uniform Catmull-Rom with the ends extended by reflection, in doubles:
// the reference the toolkit's curve must match.
glm::dvec3 CatmullRom(const std::vector<glm::dvec3>& p, double u) {
  // Needs at least two points, since the reflected ends read p[1] and p[n - 2]. The parameter u
  // counts segments: 1.5 is the middle of the second one.
  int n = static_cast<int>(p.size());
  auto ctrl = [&](int i) {
    // Mirrors the neighbour through the end point: with p[0] = (0, 0, 0) and p[1] = (4, 1, 8) the
    // extra point is (-4, -1, -8). The slope at the start, half of p[1] minus that point, is then
    // exactly the first chord.
    if (i < 0) return 2.0 * p[0] - p[1];
    if (i >= n) return 2.0 * p[n - 1] - p[n - 2];
    return p[i];
  };
  // The cap keeps the very end on the last segment: for three points u = 2 gives i = min(2, 1) = 1
  // and t = 1, instead of a segment that does not exist.
  int i = std::min(static_cast<int>(u), n - 2);
  double t = u - i;
  glm::dvec3 p0 = ctrl(i - 1), p1 = ctrl(i), p2 = ctrl(i + 1), p3 = ctrl(i + 2);
  return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
                (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t);
}

class SplineTest : public ::testing::Test {
 protected:
  World world;
  // The space is used twice for different things: SetSpace chooses the one the curve lives in, and
  // the argument of SetPoints says which one pts are written in. With both the same, pos carries a
  // local curve along but leaves a world curve where pts put it.
  Spline* MakeSpline(const std::string& name, std::vector<SplinePoint> pts, Spline::Space space,
                     Vec3 pos = Vec3(0)) {
    GameObject* go = world.CreateObject(name);
    go->transform().SetPosition(pos);
    auto* s = go->AddComponent<Spline>();
    s->SetSpace(space);
    s->SetPoints(pts, space);
    return s;
  }
};

TEST_F(SplineTest, ThreePointCurveLengthAndHalfwayPointMatchABruteForcePolyline) {
  const std::vector<glm::dvec3> ref = {{0, 0, 0}, {4, 1, 8}, {0, 2, 16}};
  Spline* s = MakeSpline("Curve", Points({Vec3(0, 0, 0), Vec3(4, 1, 8), Vec3(0, 2, 16)}), Spline::Space::World);

  const int n = 200000;
  std::vector<glm::dvec3> poly(n + 1);
  std::vector<double> run(n + 1, 0.0);
  for (int k = 0; k <= n; ++k) {
    // u runs from 0 to 2 over the two segments, so k / n is a share of the parameter and not of
    // the length. The running sum in run converts between them.
    poly[k] = CatmullRom(ref, 2.0 * k / n);
    if (k) run[k] = run[k - 1] + glm::length(poly[k] - poly[k - 1]);
  }
  double length = run[n];
  EXPECT_NEAR(s->Length(), length, 1e-3);

  for (double frac : {0.1, 0.5, 0.9}) {
    SCOPED_TRACE(frac);
    double target = frac * length;
    // run never decreases, so a binary search finds the first vertex at or past the target. run[0]
    // is 0 and every target is above it, which keeps k at 1 or more and the reads at k - 1 in
    // range.
    int k = static_cast<int>(std::lower_bound(run.begin(), run.end(), target) - run.begin());
    double t = (target - run[k - 1]) / (run[k] - run[k - 1]);
    glm::dvec3 expected = poly[k - 1] + (poly[k] - poly[k - 1]) * t;
    SplineSample sample = s->EvaluateDistance(static_cast<float>(target));
    ExpectNear(sample.position, Vec3(expected), 1e-3f);
    EXPECT_NEAR(sample.percent, frac, 1e-6);
    // The chord of the step that holds the target stands in for the tangent. With 100000 steps to
    // a segment the two differ by far less than the tolerance.
    glm::dvec3 dir = glm::normalize(poly[k] - poly[k - 1]);
    ExpectNear(sample.forward, Vec3(dir), 1e-3f);
  }
  // The curve passes through its points and leaves the ends along the chords.
  ExpectNear(s->Project(Vec3(4, 1, 8)).position, Vec3(4, 1, 8), 1e-4f);
  ExpectNear(s->EvaluateDistance(0).forward, glm::normalize(Vec3(4, 1, 8)), 1e-4f);
  // A distance far past the end is clamped to the last point, not extrapolated.
  ExpectNear(s->EvaluateDistance(1e9f).position, Vec3(0, 2, 16), 1e-5f);
}

TEST_F(SplineTest, LinearCurveEvaluatesByDistanceAndPercent) {
  Spline* s = MakeSpline("L", Points({Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 4, 0)}), Spline::Space::World);
  // The points went in while the curve was still Catmull-Rom, so the length of 3 + 4 = 7 also
  // shows that a change of type takes effect without a Rebuild call.
  s->SetType(Spline::Type::Linear);
  EXPECT_NEAR(s->Length(), 7.0f, 1e-5f);
  // The curve runs 3 along +X, then 4 along +Y. Distance 5 is 2 into the second leg, at (3, 2, 0).
  // Distances outside 0 to 7 give an end point with the direction of the leg it belongs to.
  const struct {
    float distance;
    Vec3 position, forward;
  } cases[] = {
      {-2, {0, 0, 0}, {1, 0, 0}},   {1.5f, {1.5f, 0, 0}, {1, 0, 0}}, {5, {3, 2, 0}, {0, 1, 0}},
      {100, {3, 4, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    SplineSample r = s->EvaluateDistance(c.distance);
    ExpectNear(r.position, c.position, 1e-5f);
    ExpectNear(r.forward, c.forward, 1e-5f);
    EXPECT_FLOAT_EQ(r.distance, std::clamp(c.distance, 0.0f, 7.0f));
  }
  // Percent is a share of the length, not of the points: half of 7 is 3.5, which is 0.5 up the
  // second leg.
  ExpectNear(s->EvaluatePercent(0.5).position, Vec3(3, 0.5f, 0), 1e-5f);
  SplineSample p = s->Project(Vec3(1, -2, 0));
  ExpectNear(p.position, Vec3(1, 0, 0), 1e-4f);
  EXPECT_NEAR(p.distance, 1.0f, 1e-4f);
}

TEST_F(SplineTest, BezierAndClosedCurves) {
  // Handles on their points make straight Bezier segments whose speed is
  // zero at the points: length and direction must still come out right.
  Spline* b = MakeSpline("B", Points({Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 4, 0)}), Spline::Space::World);
  b->SetType(Spline::Type::Bezier);
  EXPECT_NEAR(b->Length(), 7.0f, 1e-4f);
  ExpectNear(b->EvaluateDistance(0).forward, Vec3(1, 0, 0), 1e-4f);
  ExpectNear(b->EvaluateDistance(5).position, Vec3(3, 2, 0), 1e-3f);
  // Handles pull the curve: (0,0,0) to (2,0,0) with both handles at y = 1.5
  // peaks at 3/4 of that, half way along (t = 0.5 by symmetry).
  auto pts = Points({Vec3(0, 0, 0), Vec3(2, 0, 0)});
  // A segment uses tangent2 of its first point and tangent of its second. Both are positions, not
  // offsets: the second handle repeats its point's x of 2.
  pts[0].tangent2 = Vec3(0, 1.5f, 0);
  pts[1].tangent = Vec3(2, 1.5f, 0);
  b->SetPoints(pts);
  ExpectNear(b->EvaluatePercent(0.5).position, Vec3(1, 1.125f, 0), 1e-3f);

  Spline* loop = MakeSpline("Loop", Points({Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 4, 0)}), Spline::Space::World);
  loop->SetType(Spline::Type::Linear);
  loop->SetClosed(true);
  // Closing adds the leg from (3, 4, 0) back to the start, which is 5 long: 7 + 5 = 12. Distance
  // 9.5 is 2.5 into that leg, its middle.
  EXPECT_NEAR(loop->Length(), 12.0f, 1e-4f);
  ExpectNear(loop->EvaluateDistance(9.5f).position, Vec3(1.5f, 2, 0), 1e-4f);
}

TEST_F(SplineTest, UpComesFromTheNormalsSquaredToForward) {
  std::vector<SplinePoint> pts = Points({Vec3(0, 0, 0), Vec3(0, 10, 10)});
  Spline* slope = MakeSpline("Slope", pts, Spline::Space::World);
  SplineSample a = slope->EvaluatePercent(0.5);
  // Forward is (0, 1, 1) normalized. The expected up is +Y less its part along forward: (0, 1, 0)
  // - (0, 0.5, 0.5) = (0, 0.5, -0.5), then normalized.
  ExpectNear(a.up, glm::normalize(Vec3(0, 1, -1)), 1e-5f);
  ExpectNear(a.rotation * Vec3(0, 0, 1), a.forward, 1e-5f);
  ExpectNear(a.rotation * Vec3(0, 1, 0), a.up, 1e-5f);

  pts = Points({Vec3(0, 0, 0), Vec3(0, 0, 10)});
  pts[0].normal = Vec3(1, 0, 0);
  pts[1].normal = Vec3(0, 1, 0);
  pts[1].size = 3;
  Spline* banked = MakeSpline("Banked", pts, Spline::Space::World);
  SplineSample start = banked->EvaluateDistance(0), mid = banked->EvaluateDistance(5);
  ExpectNear(start.up, Vec3(1, 0, 0), 1e-5f);
  // Right is up cross forward: (1, 0, 0) x (0, 0, 1) = (0, -1, 0). The order matters, as swapping
  // the factors would flip the sign.
  ExpectNear(start.right, Vec3(0, -1, 0), 1e-5f);
  // Half way along, the normals average to (0.5, 0.5, 0) before being normalized, and the size is
  // midway between the first point's 1 and the second's 3.
  ExpectNear(mid.up, glm::normalize(Vec3(1, 1, 0)), 1e-4f);
  EXPECT_NEAR(mid.size, 2.0f, 1e-4f);
}

TEST_F(SplineTest, LocalCurveMovesWithItsObjectAndWorldCurveStays) {
  auto pts = Points({Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(5, 0, 20)});
  Spline* local = MakeSpline("Local", pts, Spline::Space::Local);
  Spline* fixed = MakeSpline("World", pts, Spline::Space::World);
  float length = local->Length();
  EXPECT_NEAR(fixed->Length(), length, 1e-5f);

  for (Spline* s : {local, fixed}) {
    s->transform().SetPosition(Vec3(10, 0, 0));
    s->transform().SetEulerAngles(Vec3(0, 90, 0));  // +Z turns into +X
  }
  // The turn takes local (0, 0, 10) to (10, 0, 0), and the object's position adds another 10 in x.
  ExpectNear(local->GetPoints(Spline::Space::World)[1].position, Vec3(20, 0, 0), 1e-5f);
  ExpectNear(local->EvaluateDistance(0).position, Vec3(10, 0, 0), 1e-5f);
  ExpectNear(local->EvaluateDistance(0).forward, Vec3(1, 0, 0), 1e-5f);
  ExpectNear(local->GetPoints(Spline::Space::Local)[1].position, Vec3(0, 0, 10), 1e-5f);
  ExpectNear(fixed->GetPoints(Spline::Space::World)[1].position, Vec3(0, 0, 10), 1e-5f);
  ExpectNear(fixed->EvaluateDistance(0).position, Vec3(0, 0, 0), 1e-5f);
  // The same transform undone: (0, 0, 10) less the position is (-10, 0, 10), and turning that back
  // by 90 degrees gives (-10, 0, -10).
  ExpectNear(fixed->GetPoints(Spline::Space::Local)[1].position, Vec3(-10, 0, -10), 1e-4f);
  EXPECT_NEAR(local->Length(), length, 1e-4f);

  // Points written in world space land in the curve's own space.
  local->SetPoint(2, SplinePoint(Vec3(10, 0, 0)), Spline::Space::World);
  // The point was written at the object's own world position, which is the local origin.
  ExpectNear(local->GetPoint(2, Spline::Space::Local).position, Vec3(0, 0, 0), 1e-4f);
  // Puts the third point back, so that the starting length is valid again for the checks on
  // doubling.
  local->SetPoint(2, SplinePoint(Vec3(5, 0, 20)), Spline::Space::Local);

  // Scaling the object changes a local curve's world length.
  local->transform().SetLocalScale(Vec3(2));
  EXPECT_NEAR(local->Length(), 2 * length, 1e-3f);
  // Changing space keeps the curve where it is.
  local->SetSpace(Spline::Space::World);
  // The change of space has to convert the points with the scale of 2 included. From then on the
  // object's transform no longer counts, so moving it to the origin leaves the start at x = 10.
  EXPECT_NEAR(local->Length(), 2 * length, 1e-3f);
  local->transform().SetPosition(Vec3(0));
  ExpectNear(local->EvaluateDistance(0).position, Vec3(10, 0, 0), 1e-4f);
}

TEST_F(SplineTest, WithoutAutoUpdateQueriesUseTheLastBuild) {
  Spline* s = MakeSpline("S", Points({Vec3(0, 0, 0), Vec3(0, 0, 10)}), Spline::Space::World);
  s->SetAutoUpdate(false);
  uint32_t built = s->version();
  s->SetPoints(Points({Vec3(0, 0, 0), Vec3(0, 0, 30)}));
  // The points read back at once as written, while length and evaluation still describe the curve
  // of length 10 that was built last.
  EXPECT_EQ(s->GetPoints()[1].position, Vec3(0, 0, 30));
  EXPECT_NEAR(s->Length(), 10.0f, 1e-4f);
  ExpectNear(s->EvaluatePercent(1).position, Vec3(0, 0, 10), 1e-5f);
  s->Rebuild();
  // Exactly one step since the reading before SetPoints: writing points alone does not raise the
  // version while automatic updates are off.
  EXPECT_EQ(s->version(), built + 1);
  EXPECT_NEAR(s->Length(), 30.0f, 1e-4f);

  // Degenerate curves answer without failing.
  s->SetPoints({});
  s->Rebuild();
  EXPECT_EQ(s->Length(), 0.0f);
  ExpectNear(s->EvaluateDistance(3).position, Vec3(0), 1e-6f);
  s->SetPoints(Points({Vec3(1, 2, 3)}));
  s->Rebuild();
  ExpectNear(s->EvaluatePercent(0.5).position, Vec3(1, 2, 3), 1e-6f);
  // An index past the single point yields a point at the origin instead of reading beyond the
  // list.
  EXPECT_EQ(s->GetPoint(5).position, Vec3(0));
}

TEST_F(SplineTest, FollowerStandsOnTheCurveAtADistance) {
  Spline* s = MakeSpline("Curve", Points({Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 0, 20), Vec3(10, 0, 30)}),
                         Spline::Space::Local, Vec3(0, 1, 5));
  GameObject* rider = world.CreateObject("Rider");
  auto* f = rider->AddComponent<SplineFollower>();
  f->SetDistance(3);  // unbound: nothing moves
  EXPECT_EQ(rider->transform().position(), Vec3(0));
  f->SetSpline(s);
  for (float d : {0.0f, 4.0f, 12.5f, 1e6f}) {
    SCOPED_TRACE(d);
    f->SetDistance(d);
    SplineSample e = s->EvaluateDistance(d);
    ExpectNear(rider->transform().position(), e.position, 1e-5f);
    ExpectNear(rider->transform().forward(), e.forward, 1e-5f);
    // The stored result carries the clamped distance, so 1e6 comes back as the curve's length.
    EXPECT_FLOAT_EQ(f->result().distance, std::min(d, s->Length()));
  }
  f->SetPercent(0.0);
  ExpectNear(rider->transform().position(), Vec3(0, 1, 5), 1e-5f);
  f->SetOffset(Vec2(2, 0.5f));
  f->SetDistance(4);
  // Distance 4 from the curve's start at (0, 1, 5) is (0, 1, 9), and the offset adds 2 to the
  // right and 0.5 up. The bend at the fourth point does not reach this first segment, which
  // depends only on the nearest points.
  ExpectNear(rider->transform().position(), Vec3(2, 1.5f, 9), 1e-4f);  // right is +X, up +Y on this stretch
}

TEST_F(SplineTest, TemplateFieldsBuildCurvesAndBindFollowers) {
  auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({
    "name": "Piece",
    "children": [
      {"name": "Curve", "position": [0, 0, 100], "components": [{"type": "Spline", "space": "World",
        "curveType": "Linear", "autoUpdate": false,
        "points": [[0, 0, 0], {"position": [0, 0, 4], "normal": [0, 2, 0], "size": 2}, [3, 0, 4]]}]},
      {"name": "Rider", "components": [{"type": "SplineFollower", "spline": "../Curve", "offset": [0, 1]}]}
    ]})"),
                                 "test/Piece");
  ASSERT_TRUE(prefab);
  GameObject* piece = prefab->Instantiate();
  auto* spline = piece->transform().Find("Curve")->gameObject().GetComponent<Spline>();
  auto* follower = piece->transform().Find("Rider")->gameObject().GetComponent<SplineFollower>();
  ASSERT_TRUE(spline && follower);
  // The path in the template is resolved from the rider's own object: up to the parent, then down
  // to the sibling.
  EXPECT_EQ(follower->spline(), spline);
  EXPECT_EQ(spline->space(), Spline::Space::World);
  EXPECT_FALSE(spline->autoUpdate());
  // Points may be bare position arrays or objects with further fields, and one list can mix both.
  ASSERT_EQ(spline->pointCount(), 3);
  EXPECT_EQ(spline->GetPoint(1).size, 2.0f);
  // The template's normal of length 2 is normalized on reading, and a handle the template leaves
  // out ends up on its point's position.
  EXPECT_EQ(spline->GetPoint(1).normal, Vec3(0, 1, 0));
  EXPECT_EQ(spline->GetPoint(1).tangent, Vec3(0, 0, 4));
  EXPECT_NEAR(spline->Length(), 7.0f, 1e-5f);  // linear, world: its object's place is irrelevant
  follower->SetDistance(2);
  ExpectNear(follower->transform().position(), Vec3(0, 1, 2), 1e-5f);
}

}  // namespace
