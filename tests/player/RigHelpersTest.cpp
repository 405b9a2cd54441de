/*
 * Exercises two helpers that sit on a character model: one passes the animator's IK pass on to
 * registered handlers, the other switches rigid bodies between kinematic and free. Both tests
 * build a few objects by hand, and the order in which parts are added, hidden or disabled decides
 * what is expected.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/AnimIKProxy.h"
#include "game/player/RagdollProxy.h"
#include "tests/app/TestEnv.h"

using namespace tovrin;

TEST(AnimIKProxy, RelaysTheIKPassOnlyWhileEnabled) {
  test::CleanWorld env;
  eng::GameObject* model = env.world->CreateObject("model");
  auto* anim = model->AddComponent<eng::Animator>();
  anim->SetLayers({eng::AnimatorLayer{"Base Layer", true}, eng::AnimatorLayer{"Legs", true}});
  auto* ik = model->AddComponent<AnimIKProxy>();
  EXPECT_EQ(ik->ActionCount(), 1);  // its own handler
  std::vector<int> layers;
  int key = 0;
  ik->AddAction(&key, [&](int layer) { layers.push_back(layer); });
  ik->AddAction(&key, [&](int layer) { layers.push_back(100 + layer); });  // same key: kept once
  env.Frames(1);
  // One frame gives one call per layer, 0 then 1. No 100 or 101 appears, so the second add under
  // the same key neither ran nor replaced the first.
  EXPECT_EQ(layers, (std::vector<int>{0, 1}));

  ik->SetEnabled(false);
  EXPECT_EQ(ik->ActionCount(), 1);  // only the one added by others
  EXPECT_TRUE(ik->HasAction(&key));
  layers.clear();
  env.Frames(1);
  EXPECT_TRUE(layers.empty());

  ik->SetEnabled(true);
  ik->RemoveAction(&key);
  // The one left is the proxy's own handler, back since it was enabled again.
  EXPECT_EQ(ik->ActionCount(), 1);
  env.Frames(1);
  EXPECT_TRUE(layers.empty());
}

TEST(RagdollProxy, SwitchesTheBodiesItFoundWhenCreated) {
  test::CleanWorld env;
  eng::GameObject* model = env.world->CreateObject("model");
  eng::GameObject* hips = env.world->CreateObject("Hips", &model->transform());
  eng::GameObject* hidden = env.world->CreateObject("hidden", &model->transform());
  hidden->SetActive(false);
  auto* hipsBody = hips->AddComponent<eng::Rigidbody>();
  auto* hiddenBody = hidden->AddComponent<eng::Rigidbody>();
  hipsBody->SetIsKinematic(true);
  hiddenBody->SetIsKinematic(true);
  // Three bodies end up below the model, but at this moment just the one on the hips is both
  // present and active.
  auto* ragdoll = model->AddComponent<RagdollProxy>();
  auto* late = env.world->CreateObject("late", &hips->transform())->AddComponent<eng::Rigidbody>();
  late->SetIsKinematic(true);

  ASSERT_EQ(ragdoll->rigList.size(), 1u);
  ragdoll->SetRig(false);
  EXPECT_FALSE(hipsBody->isKinematic());
  EXPECT_TRUE(hiddenBody->isKinematic());  // inactive when the proxy was made
  EXPECT_TRUE(late->isKinematic());        // added afterwards
  ragdoll->SetRig(true);
  EXPECT_TRUE(hipsBody->isKinematic());
}
