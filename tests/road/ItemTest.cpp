/*
 * Tests what stands on a built road: rail groups bent along a turn, rails belonging to a piece,
 * checkpoints, and the editing helpers that snap, mirror and remove. The tests that need a road
 * pass piece and item lists to BuildLists, then read the result from roadList, where entry 0 is
 * the start piece, and from itemList. Item distances count from the end of the start piece, which
 * is 40 long, so an item at 5 on a straight road stands at z 45. Each test makes its own
 * environment, so no objects are handed from one test to the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/app/Util.h"
#include "game/road/CheckPointProxy.h"
#include "game/road/FinalProxy.h"
#include "game/road/SplineProxy.h"
#include "game/road/TovrinItem.h"
#include "game/road/TrackProxy.h"
#include "game/road/objRank.h"
#include "game/road/objSymmetry.h"
#include "tests/road/RoadTestEnv.h"

using namespace tovrin;
using eng::Vec3;

namespace {
// Compares each axis by itself, so a failure names the axis that is off; eps bounds each
// difference, not the length of the whole offset.
void Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Sideways distance of a point from the centre line of a curve.
float Offset(const eng::Spline& road, const Vec3& p) {
  // Projecting first makes the result follow a bend: the offset is measured along the right vector
  // at the nearest sample, so it is negative to the left and positive to the right.
  eng::SplineSample s = road.Project(p);
  return glm::dot(p - s.position, s.right);
}
}  // namespace

TEST(Items, RailGroupsAreLaidAsItemsOfTheirOwnAlongTheTurn) {
  roadtest::Clean env;
  TovrinRoad* road = env.Road();
  // Group 16: rails 2.4 either side, 30 long, from 4 ahead of its origin.
  road->BuildLists({"Road_0_start", "Road_4_left"}, {{"ItemGroup_016", 10}});
  // The turn follows the start piece directly, so distances projected onto it equal item
  // distances: the group at 10 plus the 4 ahead of its origin gives 14.
  eng::Spline* turn = road->roadList[1].get();
  TrackProxy* track = road->itemList[0]->childList[0]->GetComponent<TrackProxy>();
  ASSERT_NE(track, nullptr);
  EXPECT_NEAR(turn->Project(track->transform().position()).distance, 14, 0.05f);
  eng::Spline* left = Util::GetChildControl<eng::Spline>(&track->gameObject(), "railL");
  auto pts = left->GetPoints(eng::Spline::Space::World);
  ASSERT_EQ(pts.size(), 16u);
  // Every point is checked, not only the ends, because a straight rail would drift off -2.4 in the
  // middle of the turn.
  for (auto& p : pts) EXPECT_NEAR(Offset(*turn, p.position), -2.4f, 0.02f);
  // The rail starts at 14 and is 30 long, so its last point lies at 44.
  EXPECT_NEAR(turn->Project(pts.back().position).distance, 44, 0.1f);
  // Its coins ride on the rails.
  for (auto& node : track->childList)
    if (node->CompareTag("Coin")) {
      // The sign is dropped because a coin may ride on the left rail at -2.4 or the right one at
      // 2.4.
      EXPECT_NEAR(std::abs(Offset(*turn, node->transform().position())), 2.4f, 0.02f);
    }
}

TEST(Items, PieceRailsFollowTheirTemplateAndExtraChildrenStay) {
  roadtest::TempDir dir("rails");
  dir.MirrorGame();
  // A piece whose rail object has two rails and a marker; its template shapes only the first rail.
  dir.Put("Prefab/Tovrin/Road/Road_fix.json", R"({"prefab": "Prefab/Tovrin/Road/Parts/RoadBase", "name": "Road_fix",
    "components": [{"type": "Spline", "points": [[0, 0, 0], [0, 0, 20], [0, 0, 40]]},
                   {"type": "SplineProxy", "itemList": [{"prefab": "Rail_fix", "distance": 10}]}],
    "children": [{"name": "Rail_fix", "children": [
      {"prefab": "Prefab/Tovrin/Track/Parts/RailBase", "name": "railL",
       "components": [{"type": "Spline", "points": [[-9, 0, 0], [-9, 0, 1]]}]},
      {"prefab": "Prefab/Tovrin/Track/Parts/RailBase", "name": "railR",
       "components": [{"type": "Spline", "points": [[9, 0, 0], [9, 0, 1]]}]}]}]})");
  // The template's curve (x -1.5, 20 long) differs plainly from the authored railL (x -9, 1 long),
  // so the result shows which of the two was used.
  dir.Put("Prefab/Tovrin/Track/Rail_fix.json", R"({"name": "Rail_fix", "children": [
      {"prefab": "Prefab/Tovrin/Track/Parts/RailBase", "name": "railL",
       "components": [{"type": "Spline", "points": [[-1.5, 0, 0], [-1.5, 0, 10], [-1.5, 0, 20]]}]}]})");
  // Declared after dir, so it is destroyed first and the folder object outlives the environment
  // that uses it.
  roadtest::Clean env(dir.str());
  TovrinRoad* road = env.Road();
  road->BuildLists({"Road_0_start", "Road_fix"}, {});
  ASSERT_EQ(road->roadList.size(), 2u);
  eng::Transform* rails = road->roadList[1]->transform().Find("Rail_fix");
  ASSERT_NE(rails, nullptr);
  // 40 for the start piece plus the entry's distance of 10 puts the rail object at z 50.
  Near(rails->position(), {0, 0, 50});
  auto left = rails->Find("railL")->gameObject().GetComponent<eng::Spline>()->GetPoints();
  ASSERT_EQ(left.size(), 3u);
  Near(left[0].position, {-1.5f, 0, 50});
  // The template's last point, z 20, is added to the rail object's 50.
  Near(left[2].position, {-1.5f, 0, 70});
  // The second rail has no counterpart in the template: it keeps its authored shape.
  auto right = rails->Find("railR")->gameObject().GetComponent<eng::Spline>()->GetPoints();
  // These are the authored numbers as they stand, with neither the piece's 40 nor the entry's 10
  // added.
  Near(right.front().position, {9, 0, 0});
  Near(right.back().position, {9, 0, 1});
}

TEST(Items, CheckPointLightsWhenTheWheelsPassAndIsDarkAgainNextTime) {
  roadtest::Clean env;
  TovrinRoad* road = env.Road();
  road->BuildLists({"Road_0_start", "Road_1_line"}, {{"Item_point01", 5}});
  auto* cp = road->itemList[0]->gameObject().GetComponent<CheckPointProxy>();
  ASSERT_NE(cp, nullptr);
  ASSERT_TRUE(cp->effect);
  EXPECT_FALSE(cp->effect->activeSelf());
  eng::GameObject* other = env.world->CreateObject("stone");
  auto* stone = other->AddComponent<eng::SphereCollider>();
  // The handler is called directly, without physics; a collider with no Wheel tag on it must leave
  // the effect dark.
  cp->OnTriggerEnter(*stone);
  EXPECT_FALSE(cp->effect->activeSelf());
  eng::GameObject* wheel = env.world->CreateObject("Wheel");
  wheel->SetTag("Wheel");
  eng::GameObject* w = env.world->CreateObject("wheelL", &wheel->transform());
  // The body sits on the tagged parent while the collider sits on its untagged child, so a check
  // of the collider's own tag alone would miss this wheel.
  wheel->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
  auto* wc = w->AddComponent<eng::SphereCollider>();  // untagged, on the tagged body
  cp->OnTriggerEnter(*wc);
  EXPECT_TRUE(cp->effect->activeSelf());
  road->BuildLists({"Road_0_start", "Road_1_line"}, {{"Item_point01", 5}});
  // The proxy is fetched again through itemList, since the rebuild replaces the list and cp
  // belongs to the earlier build.
  EXPECT_FALSE(road->itemList[0]->gameObject().GetComponent<CheckPointProxy>()->effect->activeSelf());
}

TEST(Items, CheckPointLightsThroughRealContacts) {
  roadtest::Clean env;
  TovrinRoad* road = env.Road();
  road->BuildLists({"Road_0_start", "Road_1_line"}, {{"Item_point01", 5}});
  auto* cp = road->itemList[0]->gameObject().GetComponent<CheckPointProxy>();
  eng::GameObject* wheel = env.world->CreateObject("Wheel");
  wheel->SetTag("Wheel");
  wheel->SetLayer(eng::Layers::NameToLayer("Player"));
  wheel->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
  wheel->AddComponent<eng::SphereCollider>()->SetIsTrigger(true);
  // The checkpoint stands at z 45 (40 + 5), so 30 is well short of it and 45 is right on it.
  wheel->transform().SetPosition({0, 0.7f, 30});
  env.Frames(3);
  EXPECT_FALSE(cp->effect->activeSelf());
  wheel->transform().SetPosition({0, 0.7f, 45});
  // Contacts are found while frames run, so moving the wheel alone would light nothing.
  env.Frames(3);
  EXPECT_TRUE(cp->effect->activeSelf());
}

TEST(Items, AuthoringToolsSnapAndMirror) {
  roadtest::Clean env;
  // Rank snaps z to steps of 2.5: 3.75 is 1.5 steps and goes to 2, giving 5, while 1.25 is half a
  // step and goes to 0. 6.2 is 2.48 steps, so it also gives 5.
  struct Case {
    float z, want;
  } rank[] = {{3.75f, 5.0f}, {1.25f, 0.0f}, {6.2f, 5.0f}, {-3.75f, -5.0f}};  // halves go to even multiples
  for (auto& c : rank) {
    auto* r = env.world->CreateObject("o")->AddComponent<objRank>();
    r->transform().SetLocalPosition({1, 2, c.z});
    r->Rank();
    Near(r->transform().localPosition(), {1, 2, c.want});
  }
  auto* s = env.world->CreateObject("o")->AddComponent<objSymmetry>();
  s->transform().SetLocalPosition({1.5f, 2, 2.4f});  // 2.4 / 1.6 = 1.5, to 2
  s->Symmetry();
  // Symmetry negates x and snaps z to steps of 1.6, so 2 steps give 3.2; y stays.
  Near(s->transform().localPosition(), {-1.5f, 2, 3.2f});

  // A rail group's mirror: a copy under the track with x negated.
  eng::GameObject* item = env.world->CreateObject("item");
  eng::GameObject* trackObj = env.world->CreateObject("Track", &item->transform());
  eng::GameObject* rail = env.world->CreateObject("railL", &trackObj->transform());
  auto* curve = rail->AddComponent<eng::Spline>();
  curve->SetSpace(eng::Spline::Space::World);
  eng::SplinePoint a(Vec3(-2, 0, 0)), b(Vec3(-1, 0, 5));
  // Set by hand to a value with a nonzero x, so that a mirrored handle could be told from an
  // untouched one.
  b.tangent = Vec3(-1, 0, 4);
  curve->SetPoints({a, b});
  auto* track = trackObj->AddComponent<TrackProxy>();
  track->spline = eng::Ref<eng::Spline>(curve);
  eng::GameObject* copy = track->Symmetry();
  ASSERT_NE(copy, nullptr);
  // The copy becomes a sibling of railL, under the track and not under the item.
  EXPECT_EQ(copy->transform().parent(), &trackObj->transform());
  auto pts = copy->GetComponent<eng::Spline>()->GetPoints();
  Near(pts[0].position, {2, 0, 0});
  Near(pts[1].position, {1, 0, 5});
  // A mirrored handle would have x 1 here.
  Near(pts[1].tangent, {-1, 0, 4});  // handles as they were

  // Removing a piece's rail drops its entry and the rail at once.
  eng::GameObject* piece = env.world->CreateObject("piece");
  piece->AddComponent<eng::Spline>();
  eng::GameObject* r1 = env.world->CreateObject("Rail_x", &piece->transform());
  // Both rails are in place before the proxy is added, because its list is expected to hold them
  // right after AddComponent.
  env.world->CreateObject("Rail_y", &piece->transform());
  auto* proxy = piece->AddComponent<SplineProxy>();
  ASSERT_EQ(proxy->itemList.size(), 2u);
  EXPECT_TRUE(proxy->IsContains(r1));
  proxy->RemoveItem(r1);
  EXPECT_EQ(proxy->itemList.size(), 1u);
  // No frame runs between the removal and this count, so a removal put off to the end of a frame
  // would still show 2 children.
  EXPECT_EQ(piece->transform().childCount(), 1);
}
