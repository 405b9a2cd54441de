/*
 * Tests the rotation helpers, SmoothDamp and the way Transform places objects under one another.
 * The math cases call free functions and compare vectors within a tolerance, or quaternions bit
 * for bit. The hierarchy cases build a World, hang objects under each other through CreateObject,
 * change local or world values, and read back positions, matrices, change stamps or sibling order.
 * Table-driven hierarchy cases get a new World per row, so no row sees another's changes;
 * Transform::changeCount is static, so it is read as a stamp just before a change instead of being
 * compared with a fixed number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace eng;

namespace {
// The tolerance holds per component, not for the distance between the points. EXPECT rather than
// ASSERT lets a table loop go on to its remaining rows after a mismatch.
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerOrderTurnsAxesAsTheGameExpects) {
  struct Case {
    Vec3 euler, in, out;
  } cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw +90: forward to right
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch +90: forward to down
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll +90: right to up
      // roll first, then pitch, then yaw (fixed axes): x=90,y=90 sends up to -X... check forward
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
      {{30, 0, 0}, {0, 0, 1}, {0, -0.5f, 0.8660254f}},
  };
  // The two-angle rows pin the order. For (90, 90, 0), pitch sends forward to down and yaw about Y
  // leaves down alone; with yaw first, forward would turn to +X and pitch about X would leave it
  // there.
  for (auto& c : cases) ExpectVec(Euler(c.euler) * c.in, c.out);
}

// Euler is the yaw, pitch and roll turns of AngleAxis composed, to the bit:
// saved poses and traces depend on it.
TEST(Math, EulerIsTheThreeAxisTurnsComposedToTheBit) {
  // Besides plain angles the rows hold signed zeros, a subnormal (3e-41) and angles far beyond one
  // turn, where a shortcut in the arithmetic would be likeliest to change a bit.
  const Vec3 cases[] = {{0, 0, 0},       {-0.0f, 0, -0.0f}, {90, 0, 0},       {0, -90, 0},
                        {0, 0, 180},     {37.5f, -12.25f, 271}, {1e-30f, -1e-30f, 3e-41f},
                        {720, -1080, 45}, {1e6f, -3.3e5f, 7777.7f}, {-359.99f, 0.001f, 123.456f}};
  for (const Vec3& e : cases) {
    const Quat want = AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
    const Quat got = Euler(e);
    // memcmp tells -0.0f from 0.0f, which == would call equal.
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Math, EulerAnglesRoundTripIntoZeroTo360) {
  Vec3 samples[] = {{10, 20, 30}, {-10, -20, -30}, {80, 200, 300}, {0, 359, 0}, {45, 0, 170}};
  for (auto e : samples) {
    Vec3 back = EulerAngles(Euler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // The angles themselves are not compared, since a sample of -10 cannot come back as -10 within
    // 0 to 360. The rotations are: q and -q turn alike, so the dot product of two matching unit
    // quaternions may be 1 or -1, hence the abs.
    Quat a = Euler(e), b = Euler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Math, LookRotationPutsZAlongForwardAndRightIsUpCrossForward) {
  Quat q = LookRotation({1, 0, 0}, {0, 1, 0});
  ExpectVec(q * Vec3(0, 0, 1), {1, 0, 0});
  // Up cross forward: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
  ExpectVec(q * Vec3(1, 0, 0), {0, 0, -1});
  ExpectVec(q * Vec3(0, 1, 0), {0, 1, 0});
  // Forward tilted up 45 degrees: up is re-orthogonalised.
  Quat t = LookRotation({0, 1, 1}, {0, 1, 0});
  // Forward, not of unit length here, points along (0, 0.7071, 0.7071). Taking that part out of
  // (0, 1, 0) leaves (0, 0.5, -0.5), which scales to unit length as the value expected.
  ExpectVec(t * Vec3(0, 1, 0), {0, 0.7071068f, -0.7071068f});
  // Positive pitch turns forward down, so 45 degrees up is -45, given as 315.
  ExpectVec(EulerAngles(t), {315, 0, 0}, 1e-3f);
}

TEST(Math, SmoothDampConvergesWithoutOvershoot) {
  // v has to outlive the loop body: it carries the speed from one call to the next, and resetting
  // it would start the motion from rest at each step.
  float v = 0, x = 0;
  for (int i = 0; i < 50; ++i) {
    x = SmoothDamp(x, 10.0f, v, 0.1f, 0.02f);
    EXPECT_LE(x, 10.0f);
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(Transform, ChildPlacementFollowsParent) {
  World w;
  auto* p = w.CreateObject("p");
  auto* c = w.CreateObject("c", &p->transform());
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  c->transform().SetLocalPosition({0, 0, 1});
  // Scale, then turn, then move: (0, 0, 1) doubles to (0, 0, 2), yaw 90 makes it (2, 0, 0), and
  // the parent's 10 gives 12.
  ExpectVec(c->transform().position(), {12, 0, 0});
  ExpectVec(c->transform().forward(), {1, 0, 0});
  c->transform().SetPosition({10, 5, 0});
  // The way back: (10, 5, 0) less the parent's position is (0, 5, 0), yaw leaves it alone, and
  // halving gives 2.5.
  ExpectVec(c->transform().localPosition(), {0, 2.5f, 0});
  ExpectVec(p->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

// The world matrix, kept between asks, is after any change on the chain
// the very product a fresh composition from the node up gives, and its
// inverse follows it.
TEST(Transform, KeptWorldMatricesAreTheProductsOfAFreshComposition) {
  // Multiplies from the node towards the root. Float products are not associative, so grouping the
  // same matrices from the root down could differ in the last bits and fail the bitwise
  // comparison.
  auto fresh = [](const Transform& t) {
    Mat4 m = t.localMatrix();
    for (const Transform* p = t.parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
  };
  auto same = [](const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof(Mat4)) == 0; };
  struct Case {
    const char* what;
    std::function<void(std::vector<GameObject*>&)> change;  // root, a, b, leaf, other root
  } cases[] = {
      {"nothing", [](auto&) {}},
      {"leaf", [](auto& n) { n[3]->transform().SetLocalPosition({0.3f, 0.1f, -2}); }},
      {"parent", [](auto& n) { n[2]->transform().SetLocalEulerAngles({12, 7, -40}); }},
      {"root", [](auto& n) { n[0]->transform().SetLocalScale({1.2f, 0.8f, 3}); }},
      {"root and leaf",
       [](auto& n) {
         n[0]->transform().SetLocalPosition({7, 7, 7});
         n[3]->transform().SetLocalScale({2, 1, 1});
       }},
      {"middle to another root", [](auto& n) { n[1]->transform().SetParent(&n[4]->transform(), false); }},
      {"leaf to the top", [](auto& n) { n[3]->transform().SetParent(nullptr); }},
  };
  for (const Case& c : cases) {
    World w;
    std::vector<GameObject*> n;
    const char* names[] = {"root", "a", "b", "leaf", "other"};
    for (int i = 0; i < 5; ++i) {
      // Objects 1 to 3 each hang under the one before; 0 and 4 have no parent, which leaves
      // "other" free to take over the middle of the chain.
      n.push_back(w.CreateObject(names[i], i > 0 && i < 4 ? &n[i - 1]->transform() : nullptr));
      n[i]->transform().SetLocalPosition({1.5f * i - 2, 0.7f * i, 3.1f - i});
      n[i]->transform().SetLocalEulerAngles({11.0f * i, 23 - 5.0f * i, 37.0f * i});
      // No scale reaches zero (z runs from 1.3 down to 1.1), so the matrices can be inverted.
      n[i]->transform().SetLocalScale({1.0f + 0.1f * i, 0.9f, 1.3f - 0.05f * i});
    }
    const Transform& leaf = n[3]->transform();
    const Transform& b = n[2]->transform();
    ASSERT_TRUE(same(leaf.localToWorldMatrix(), fresh(leaf))) << c.what;
    // The results of these two asks are dropped. They come before the change so that an inverse
    // held from then would show up as stale below.
    leaf.InverseTransformPoint(Vec3(0));
    b.worldToLocalMatrix();
    c.change(n);
    for (int pass = 0; pass < 2; ++pass) {  // once composed anew, once as kept
      EXPECT_TRUE(same(leaf.localToWorldMatrix(), fresh(leaf))) << c.what;
      EXPECT_TRUE(same(b.localToWorldMatrix(), fresh(b))) << c.what;
      // The expected inverse is that of the whole product; multiplying the nodes' own inverses
      // together could round differently.
      EXPECT_TRUE(same(leaf.worldToLocalMatrix(), glm::inverse(fresh(leaf)))) << c.what;
      EXPECT_TRUE(same(b.worldToLocalMatrix(), glm::inverse(fresh(b)))) << c.what;
    }
  }
}

TEST(Transform, ReparentKeepsWorldOrLocalPlacement) {
  World w;
  auto* a = w.CreateObject("a");
  auto* b = w.CreateObject("b");
  auto* c = w.CreateObject("c");
  a->transform().SetLocalPosition({5, 0, 0});
  b->transform().SetLocalPosition({0, 3, 0});
  b->transform().SetLocalEulerAngles({0, 0, 90});
  c->transform().SetLocalPosition({1, 1, 1});

  c->transform().SetParent(&a->transform());  // world kept
  ExpectVec(c->transform().position(), {1, 1, 1});
  // a stands at x = 5, so staying at world x = 1 takes a local x of 1 - 5 = -4.
  ExpectVec(c->transform().localPosition(), {-4, 1, 1});

  c->transform().SetParent(&b->transform(), false);  // local kept
  ExpectVec(c->transform().localPosition(), {-4, 1, 1});
  // b's roll of 90 turns (-4, 1, 1) into (-1, -4, 1), and its height of 3 puts c at (-1, -1, 1).
  ExpectVec(c->transform().position(), b->transform().TransformPoint({-4, 1, 1}));

  // No cycles: a parent cannot go under its own child.
  b->transform().SetParent(&c->transform());
  // The refused call leaves both links as they were: c stays under b, and b stays without a
  // parent.
  EXPECT_EQ(c->transform().parent(), &b->transform());
  EXPECT_EQ(b->transform().parent(), nullptr);
}

// A change is noted at the transform and every ancestor, and nowhere else:
// in a tree root > (mid > (leaf, twin), side), each change marks exactly the
// nodes listed; a set to the value already held marks nothing, and a node
// moved under another parent marks its new chain.
TEST(Transform, AChangeIsNotedUpItsChainAndNowhereElse) {
  struct Case {
    const char* name;
    std::function<void(Transform& mid, Transform& leaf, Transform& side)> change;
    std::vector<const char*> marked;
  };
  // Scaling mid also moves leaf and twin in the world, yet they are not listed: marks go up, not
  // down. After leaf moves under side, its old parent mid is not expected either.
  const Case cases[] = {
      {"leaf moved", [](Transform&, Transform& leaf, Transform&) { leaf.SetLocalPosition({1, 2, 3}); },
       {"root", "mid", "leaf"}},
      {"leaf turned", [](Transform&, Transform& leaf, Transform&) { leaf.SetLocalEulerAngles({0, 30, 0}); },
       {"root", "mid", "leaf"}},
      {"mid scaled", [](Transform& mid, Transform&, Transform&) { mid.SetLocalScale({2, 2, 2}); }, {"root", "mid"}},
      {"side placed in world", [](Transform&, Transform&, Transform& side) { side.SetPosition({0, -4, 0}); },
       {"root", "side"}},
      {"leaf set to where it is", [](Transform&, Transform& leaf, Transform&) { leaf.SetLocalPosition({0, 1, 0}); },
       {}},
      {"leaf moved under side", [](Transform&, Transform& leaf, Transform& side) { leaf.SetParent(&side); },
       {"root", "leaf", "side"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* root = w.CreateObject("root");
    GameObject* mid = w.CreateObject("mid", &root->transform());
    GameObject* leaf = w.CreateObject("leaf", &mid->transform());
    GameObject* twin = w.CreateObject("twin", &mid->transform());
    GameObject* side = w.CreateObject("side", &root->transform());
    // The "leaf set to where it is" row repeats this very value, so the two must be changed
    // together.
    leaf->transform().SetLocalPosition({0, 1, 0});
    twin->transform().SetLocalPosition({0, 2, 0});
    side->transform().SetLocalPosition({3, 0, 0});
    // Taken after the set-up, so that creating and placing the objects falls at or below the stamp
    // and does not count as a change.
    const uint64_t stamp = Transform::changeCount();
    c.change(mid->transform(), leaf->transform(), side->transform());
    std::vector<std::string> marked;
    // This order decides the order of the names in marked, so the rows must list theirs as root,
    // mid, leaf, twin, side.
    for (GameObject* g : {root, mid, leaf, twin, side})
      if (g->transform().changedBelow() > stamp) marked.push_back(g->name());
    EXPECT_EQ(marked, std::vector<std::string>(c.marked.begin(), c.marked.end()));
  }
}

TEST(Transform, SiblingOrderAndPathLookup) {
  World w;
  auto* root = w.CreateObject("root");
  auto* a = w.CreateObject("a", &root->transform());
  auto* b = w.CreateObject("b", &root->transform());
  // The inner call makes x under b first, and its transform then serves as the parent of deep.
  auto* deep = w.CreateObject("deep", &w.CreateObject("x", &b->transform())->transform());
  deep->SetActive(false);
  EXPECT_EQ(root->transform().Find("b/x/deep"), &deep->transform());  // inactive found too
  EXPECT_EQ(root->transform().Find("b/y"), nullptr);
  EXPECT_EQ(root->transform().Find(""), &root->transform());

  // The order goes from a, b to b, a, and setting index 0 below turns it back.
  a->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(0), &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  a->transform().SetSiblingIndex(0);
  EXPECT_EQ(root->transform().GetChild(0), &a->transform());
}
