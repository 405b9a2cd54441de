/*
 * Builds the Scene/Main prefab in an empty world and compares what the object tree holds with what
 * the singletons report, so the scene's data is tested without playing a run.
 */
#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "game/player/CameraCtrl.h"
#include "tests/run/RunEnv.h"

using namespace tovrin;

namespace {

// The first scene carries one run controller and one camera rig, and the
// camera wakes without making a stray controller of its own.
TEST(SceneContent, MainSceneHasTheRunControllerAndTheCameraRig) {
  // A bare CleanWorld is used because RunEnv adds a BattleCtrl of its own, which would upset the
  // count below.
  test::CleanWorld env;
  // The capture has to start before the scene is instantiated, since the last check looks for a
  // warning logged while objects wake.
  eng::log::Capture logs;
  eng::log::SetConsole(false);
  auto scene = eng::Resources::LoadPrefab("Scene/Main");
  ASSERT_TRUE(scene);
  eng::GameObject* root = scene->Instantiate();
  ASSERT_TRUE(root);

  auto controllers = env.world->FindObjectsOfType<BattleCtrl>(true);
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_EQ(BattleCtrl::Instance(), controllers[0]);
  EXPECT_EQ(controllers[0]->gameObject().transform().parent(), &root->transform());
  EXPECT_TRUE(controllers[0]->adEnable);

  CameraCtrl* cam = CameraCtrl::Instance();
  ASSERT_TRUE(cam);
  EXPECT_EQ(env.world->FindObjectsOfType<CameraCtrl>(true).size(), 1u);
  ASSERT_TRUE(cam->mainCamera);
  EXPECT_EQ(cam->mainCamera->gameObject().name(), "Main Camera");
  EXPECT_EQ(cam->mainCamera->transform().parent(), &cam->transform());
  EXPECT_GT(cam->defaultFieldView, 0);
  EXPECT_EQ(eng::Camera::main(), cam->mainCamera.get());
  EXPECT_FALSE(logs.Contains(eng::log::Level::Warning, "has instance destory"));
}

}  // namespace
