/*
 * Checks UIAnim on the AnimPanel prefab: a node sits at scale zero for its delay, then grows to
 * its own target, and showing the panel again starts the wait afresh. Both tests step frames
 * through Run and read the scales in between.
 */
#include <gtest/gtest.h>

#include "game/content/LocalAssetMgr.h"
#include "game/ui/UIAnim.h"
#include "tests/app/TestEnv.h"

using namespace tovrin;
using eng::Vec3;

namespace {
// The world in env is built before the constructor body loads the prefab. If the load fails, panel
// stays null, which each test asserts before it touches the nodes.
struct AnimWorld {
  test::CleanWorld env{test::Fixture("ui")};
  eng::GameObject* panel = nullptr;
  eng::Transform* first = nullptr;
  eng::Transform* late = nullptr;
  AnimWorld() {
    auto prefab = LocalAssetMgr::Instance().Load_UIPrefab("AnimPanel");
    if (!prefab) return;
    panel = prefab->Instantiate();
    first = panel->transform().Find("first");
    late = panel->transform().Find("late");
  }
  // Taking off 1e-4 stops float error from adding a frame: 0.3 s gives 18 frames, never 19.
  void Run(float seconds) { env.Frames(static_cast<int>(std::ceil(seconds * 60 - 1e-4f))); }
};
}  // namespace

TEST(UIAnim, EachNodeWaitsItsDelayThenGrowsToItsOwnScale) {
  AnimWorld w;
  ASSERT_NE(w.panel, nullptr);
  auto* anim = w.panel->GetComponent<UIAnim>();
  ASSERT_EQ(anim->scaleList.size(), 2u);
  EXPECT_EQ(anim->scaleList[1], Vec3(2, 2, 1));
  // Shown on creation: both start from nothing.
  EXPECT_EQ(w.late->localScale(), Vec3(0));
  w.Run(0.3f);
  EXPECT_EQ(w.first->localScale(), Vec3(1));
  w.Run(1.6f);
  EXPECT_EQ(w.late->localScale(), Vec3(0)) << "still within its 2 s delay";
  w.Run(0.05f);
  EXPECT_EQ(w.late->localScale(), Vec3(0));
  w.Run(0.15f);  // 2.1 s: growing
  EXPECT_GT(w.late->localScale().x, 0.1f);
  EXPECT_LT(w.late->localScale().x, 2.0f);
  // 2.3 s in all, so the growth may take at most 0.3 s.
  w.Run(0.2f);
  EXPECT_EQ(w.late->localScale(), Vec3(2, 2, 1));
}

TEST(UIAnim, ShowingAgainRestartsEveryPopIn) {
  AnimWorld w;
  ASSERT_NE(w.panel, nullptr);
  w.Run(1.5f);
  w.panel->SetActive(false);
  w.panel->SetActive(true);
  EXPECT_EQ(w.first->localScale(), Vec3(0));
  // The pop-in of the first showing would have started at 2 s; the new one waits until 3.5 s.
  w.Run(1.9f);
  EXPECT_EQ(w.late->localScale(), Vec3(0));
  w.Run(0.4f);
  EXPECT_EQ(w.late->localScale(), Vec3(2, 2, 1));
  EXPECT_EQ(w.first->localScale(), Vec3(1));
}
