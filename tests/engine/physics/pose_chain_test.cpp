#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Pose.h"
#include "engine/physics/PoseChain.h"

using namespace eng;
using eng::physics::Pose;
using eng::physics::PoseChain;

namespace {

bool SameBits(const Pose& a, const Pose& b) { return std::memcmp(&a, &b, sizeof(Pose)) == 0; }

// root > a > b > c > leaf, each with its own turn, offset and uneven scale,
// so that the order in which placements are folded shows in the low bits;
// `other` is a second root to move nodes under.
struct Rig {
  World world;
  GameObject* root = Node("root", nullptr, {1.5f, -2, 3}, {10, 20, 30}, {1.1f, 0.9f, 1.3f});
  GameObject* a = Node("a", root, {0.3f, 0.7f, -1.1f}, {-35, 5, 12}, {0.7f, 1.3f, 1.1f});
  GameObject* b = Node("b", a, {-2.2f, 0.1f, 0.4f}, {44, -17, 3}, {1.7f, 1.1f, 0.6f});
  GameObject* c = Node("c", b, {0.01f, 3.3f, 0.9f}, {1, 2, 93}, {0.9f, 0.9f, 1.9f});
  GameObject* leaf = Node("leaf", c, {0.7f, -0.2f, 0.15f}, {-61, 33, 7}, {1.3f, 0.8f, 1.2f});
  GameObject* other = Node("other", nullptr, {-4, 0.5f, 2}, {0, 77, 0}, {1, 1, 1});

  GameObject* Node(const std::string& name, GameObject* parent, Vec3 p, Vec3 euler, Vec3 s) {
    GameObject* go = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    go->transform().SetLocalPosition(p);
    go->transform().SetLocalEulerAngles(euler);
    go->transform().SetLocalScale(s);
    return go;
  }
};

}  // namespace

// After any change anywhere on the chain, the kept partials give exactly
// the bits a fresh composition gives, and a change of ancestors is reported.
TEST(PoseChain, KeptPartialsGiveTheBitsOfAFreshComposition) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> change;
    bool chainChanged;
  } cases[] = {
      {"nothing", [](Rig&) {}, false},
      {"leaf moves", [](Rig& r) { r.leaf->transform().SetLocalPosition({0.2f, 0.2f, 0.2f}); }, false},
      {"parent turns", [](Rig& r) { r.c->transform().SetLocalEulerAngles({5, 6, 7}); }, false},
      {"middle scales", [](Rig& r) { r.b->transform().SetLocalScale({2, 0.5f, 1}); }, false},
      {"root moves", [](Rig& r) { r.root->transform().SetLocalPosition({9, 8, 7}); }, false},
      {"root and leaf change",
       [](Rig& r) {
         r.root->transform().SetLocalEulerAngles({0, 0, 45});
         r.leaf->transform().SetLocalScale({1, 2, 3});
       },
       false},
      {"middle moves to another root", [](Rig& r) { r.b->transform().SetParent(&r.other->transform()); }, true},
      {"leaf moves up to a root", [](Rig& r) { r.leaf->transform().SetParent(&r.root->transform(), false); }, true},
      {"leaf leaves the hierarchy", [](Rig& r) { r.leaf->transform().SetParent(nullptr); }, true},
      {"a node is put in between",
       [](Rig& r) {
         GameObject* mid = r.Node("mid", r.a, {0, 1, 0}, {0, 0, 10}, {1, 1, 2});
         r.b->transform().SetParent(&mid->transform(), false);
       },
       true},
  };
  for (const Case& c : cases) {
    Rig r;
    const Transform& leaf = r.leaf->transform();
    PoseChain poses;
    ASSERT_TRUE(SameBits(poses.World(leaf), Pose::World(leaf))) << c.what;
    EXPECT_TRUE(poses.TakeChainChanged()) << c.what;
    c.change(r);
    EXPECT_TRUE(SameBits(poses.World(leaf), Pose::World(leaf))) << c.what;
    EXPECT_EQ(poses.TakeChainChanged(), c.chainChanged) << c.what;
    // Asked again with nothing changed: the same bits, no chain change.
    EXPECT_TRUE(SameBits(poses.World(leaf), Pose::World(leaf))) << c.what;
    EXPECT_FALSE(poses.TakeChainChanged()) << c.what;
    // A further change high up, after the chain itself changed.
    r.root->transform().SetLocalPosition({-1, -1, -1});
    r.other->transform().SetLocalScale({1, 3, 1});
    EXPECT_TRUE(SameBits(poses.World(leaf), Pose::World(leaf))) << c.what;
  }
}

// Recording the chain without composing keeps only the partials that still
// hold: a later ask after a move of the recorded ancestors composes afresh.
TEST(PoseChain, RecordingTheChainDropsThePartialsItInvalidates) {
  Rig r;
  const Transform& leaf = r.leaf->transform();
  PoseChain poses;
  poses.World(leaf);
  EXPECT_TRUE(poses.TakeChainChanged());
  r.b->transform().SetParent(&r.other->transform(), false);
  poses.Record(leaf);
  EXPECT_TRUE(poses.TakeChainChanged());
  ASSERT_EQ(poses.chain().size(), 3u);
  EXPECT_EQ(poses.chain()[1], &r.b->transform());
  EXPECT_EQ(poses.chain()[2], &r.other->transform());
  // The chain is as recorded, so only the placements tell what to compose.
  EXPECT_TRUE(SameBits(poses.World(leaf), Pose::World(leaf)));
  EXPECT_FALSE(poses.TakeChainChanged());
  r.c->transform().SetLocalPosition({3, 2, 1});
  poses.Record(leaf);
  EXPECT_FALSE(poses.TakeChainChanged());
  EXPECT_TRUE(SameBits(poses.World(leaf), Pose::World(leaf)));
}
