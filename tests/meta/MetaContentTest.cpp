/*
 * Checks that the skin prefabs, the meta windows and the coin template load and fit together, each
 * test on its own MetaEnv. The skin table drives the checks: each row needs a model prefab named
 * by its id, and the skin window must hold a child of that name under the root for the row's type.
 */
#include <gtest/gtest.h>

#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"
#include "game/data/RefSkin.h"
#include "game/screens/meta/ChestWindow.h"
#include "game/screens/meta/SkinWindow.h"
#include "tests/meta/MetaEnv.h"

using namespace tovrin;
using namespace tovrin::test;

TEST(MetaContent, EverySkinHasAPreviewModelBuiltOfMeshesAlone) {
  MetaEnv game;
  ASSERT_GT(RefSkin::cacheMap().size(), 0u);
  for (const auto& [id, row] : RefSkin::cacheMap()) {
    auto prefab = eng::Resources::LoadPrefab("Prefab/Tovrin/SkinModel/" + std::to_string(id));
    ASSERT_NE(prefab, nullptr) << id;
    eng::GameObject* model = prefab->Instantiate();
    auto meshes = model->GetComponentsInChildren<eng::MeshRenderer>(true);
    EXPECT_GE(meshes.size(), row->SkinType == SkinType::Item ? 8u : 12u) << id;
    for (auto* f : model->GetComponentsInChildren<eng::MeshFilter>(true)) EXPECT_TRUE(f->mesh()) << id;
    EXPECT_TRUE(model->GetComponentsInChildren<eng::Collider>(true).empty()) << id << ": a preview takes no part in physics";
    // Destroyed within the loop, so that models do not pile up in the world while the table is
    // walked.
    game.env->world->DestroyImmediate(model);
  }
}

TEST(MetaContent, TheWindowsOpenWithoutAComplaint) {
  MetaEnv game;
  // Drops what start-up logged, so the loop below judges only what came after.
  game.logs.Clear();
  WindowMgr::Instance().OpenWindow<SkinWindow>();
  game.Seconds(0.5f);
  WindowMgr::Instance().CloseWindow<SkinWindow>();
  Send::SendMsg(SendType::AddChestKey, Objs{false});
  WindowMgr::Instance().OpenWindow<ChestWindow>();
  game.Seconds(0.5f);
  // Anything but Info fails, a warning as much as an error.
  for (auto& l : game.logs.lines()) EXPECT_EQ(l.level, eng::log::Level::Info) << l.text;

  // The preview holds a model for every skin, named by its id.
  SkinWindow* w = SkinWindow::Instance();
  // The window was closed above, so this relies on closing to leave the instance and its models
  // alive.
  for (const auto& [id, row] : RefSkin::cacheMap()) {
    eng::GameObject* root = row->SkinType == SkinType::Item ? w->wheelModel.get() : w->playerModel.get();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->transform().Find("skin/" + std::to_string(id)), nullptr) << id;
  }
}

TEST(MetaContent, TheCoinTemplateHasItsIcon) {
  MetaEnv game;
  eng::GameObject* coin = ObjectPool::Instance()->GetObj(GainCoinCtrl::kCoinPath);
  ASSERT_NE(coin, nullptr);
  EXPECT_NE(coin->transform().Find("et/icon"), nullptr);
  EXPECT_NE(eng::Resources::LoadSprite("Atlas/UI/money"), nullptr);
}
