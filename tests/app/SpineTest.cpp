/*
 * Exercises the services the rest of the game leans on: singletons, saved values, math helpers,
 * time stamps and the object pool. The singleton and pool tests step the world by frames, because
 * destruction and delayed hiding are checked only after a frame has run. The numeric tests compare
 * against results worked out by hand. Tests that touch shared state open with a CleanWorld, so no
 * values or objects carry over from the test before.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/CoDelegator.h"
#include "game/app/LocalSave.h"
#include "game/app/Send.h"
#include "game/app/TimeMgr.h"
#include "game/app/ToolMgr.h"
#include "game/content/ObjectPool.h"
#include "tests/app/TestEnv.h"

using namespace tovrin;
using eng::Vec3;

namespace {
class Solo : public SingletonMonoBehavior<Solo> {
  ENG_COMPONENT(Solo)
 public:
  int value = 0;
};
}  // namespace

TEST(Singleton, SceneSingletonIsFoundMadeOnceAndRemadeAfterDestruction) {
  test::CleanWorld env;
  Solo* a = Solo::Instance();
  Solo* b = Solo::Instance();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->gameObject().name(), "Solo");
  EXPECT_EQ(env.world->Roots().size(), 1u);
  a->value = 7;

  // The capture must be open before the component is added, because the warning is expected
  // straight away, before a frame runs.
  eng::log::Capture cap;
  auto* dup = env.world->CreateObject("dup")->AddComponent<Solo>();
  (void)dup;
  EXPECT_TRUE(cap.Has(eng::log::Level::Warning, "has instance destory Solo"));
  env.Frames(1);
  EXPECT_EQ(Solo::Instance(), a);

  env.world->Destroy(&a->gameObject());
  env.Frames(1);
  Solo* c = Solo::Instance();
  ASSERT_NE(c, nullptr);
  // The first Solo had its value set to 7, so 0 shows a newly made component and not the old one
  // found again.
  EXPECT_EQ(c->value, 0);
}

TEST(LocalSave, BooleansAreIntegerKeysAndEnumsUseTheirNames) {
  test::CleanWorld env;
  LocalSave::SetInt("flag", 2);
  // The key exists, so the default true is not used, and a stored 2 still reads as false: being
  // nonzero is not enough.
  EXPECT_FALSE(LocalSave::GetBool("flag", true));
  EXPECT_TRUE(LocalSave::GetBool("missing", true));
  LocalSave::SetBool("flag", true);
  EXPECT_EQ(LocalSave::GetInt("flag", 0), 1);
  LocalSave::SetInt(SendType::GoldChange, 9);
  EXPECT_EQ(LocalSave::GetInt("GoldChange", 0), 9);
}

TEST(ToolMgr, HelpersGiveTheWorkedNumbers) {
  test::CleanWorld env;
  eng::Random::InitState(1);
  int seen[2] = {0, 0};
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(ToolMgr::RangeWithMax(3, 3), 3);
    ++seen[ToolMgr::RangeWithMax(0, 1)];
  }
  // Both ends of the range can come up, so 2000 draws should give about 1000 zeros. The standard
  // deviation is about 22, which makes 120 a wide margin.
  EXPECT_NEAR(seen[0], 1000, 120);

  // Equal directions give 360 and not 0. The angle is measured one way round the axis: z to x is
  // 90, and x back to z is 270, not -90.
  EXPECT_FLOAT_EQ(ToolMgr::SignedAngleBetween({0, 0, 1}, {0, 0, 1}, {0, 1, 0}), 360.0f);
  EXPECT_NEAR(ToolMgr::SignedAngleBetween({0, 0, 1}, {0, 0, -1}, {0, 1, 0}), 180.0f, 1e-3f);
  EXPECT_NEAR(ToolMgr::SignedAngleBetween({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-3f);
  EXPECT_NEAR(ToolMgr::SignedAngleBetween({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), 270.0f, 1e-3f);

  auto& t = ToolMgr::Instance();
  // With true the point turns in the xz plane and takes its height from the centre, so y goes from
  // 5 to 2 even at 0 degrees. With false it turns in the xy plane and z comes from the centre, 7
  // becoming 0 below.
  Vec3 p = t.GetRotPos({3, 5, 4}, {1, 2, 1}, 0, true);
  EXPECT_EQ(p, Vec3(3, 2, 4));
  Vec3 q = t.GetRotPos({2, 0, 0}, {0, 0, 0}, 90, true);
  EXPECT_NEAR(q.x, 0, 1e-5);
  EXPECT_NEAR(q.z, 2, 1e-5);
  Vec3 r = t.GetRotPos({2, 0, 7}, {0, 0, 0}, 90, false);
  EXPECT_NEAR(r.y, 2, 1e-5);
  EXPECT_EQ(r.z, 0);

  eng::Color c = ToolMgr::HtmlToColor("3CCF3CFF");
  EXPECT_NEAR(c.r, 60 / 255.0f, 1e-6);
  EXPECT_NEAR(c.g, 207 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(c.a, 1);
}

TEST(TimeMgr, StampsRoundHalvesToEven) {
  // With true the input is divided by 1000 first: 0.5 goes to 0 and 1.5 to 2, each the even
  // neighbour. With false 2.5 is rounded as it stands.
  EXPECT_EQ(TimeMgr::StampFromMillis(600, true), 1);
  EXPECT_EQ(TimeMgr::StampFromMillis(500, true), 0);
  EXPECT_EQ(TimeMgr::StampFromMillis(1500, true), 2);
  EXPECT_EQ(TimeMgr::StampFromMillis(2.5, false), 2);
}

TEST(ObjectPool, ReuseOrderParkingRenamesAndDelayedHides) {
  test::CleanWorld env(test::Fixture("app"));
  ObjectPool* pool = ObjectPool::Instance();
  eng::GameObject* a = pool->GetObj("Thing");
  eng::GameObject* b = pool->GetObj("Thing");
  eng::GameObject* c = pool->GetObj("Thing");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->name(), "Thing");
  pool->Reclaim(b);
  pool->Reclaim(c);
  pool->Reclaim(a);
  EXPECT_FALSE(a->activeSelf());
  // Copies come back in the order they were reclaimed, b, c, a: first in, first out.
  EXPECT_EQ(pool->GetObj("Thing"), b);
  EXPECT_EQ(pool->GetObj("Thing"), c);
  EXPECT_EQ(pool->GetObj("Thing"), a);

  // Parked: stays visible where it is until the total reset.
  a->SetActive(true);
  a->transform().SetPosition({4, 5, 6});
  pool->Reclaim(a, true);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform().position(), Vec3(4, 5, 6));
  Send::SendMsg(SendType::TotalReset);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool->GetObj("Thing"), a);

  // Renamed copies are filed under their new name.
  a->SetName("Other");
  pool->Reclaim(a);
  eng::log::Capture cap;
  EXPECT_NE(pool->GetObj("Thing"), a);

  // Missing templates log once and stay missing.
  EXPECT_EQ(pool->GetObj("Nope"), nullptr);
  EXPECT_EQ(pool->GetObj("Nope"), nullptr);
  EXPECT_EQ(cap.Count(eng::log::Level::Error), 1);
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "Failed Load_UIPrefab from Prefab/Nope"));

  // Auto copies: inactive hand-outs, hidden again after their delay.
  eng::GameObject* fx = pool->GetObjAuto("Thing");
  EXPECT_FALSE(fx->activeSelf());
  // Being handed out does not take the copy: while it is still inactive, a second request returns
  // the same one.
  EXPECT_EQ(pool->GetObjAuto("Thing"), fx);
  fx->SetActive(true);
  pool->AddDelay(fx, 0.5f);
  // 29 frames make about 0.483 s, just short of the 0.5 s delay.
  env.Frames(29);
  EXPECT_TRUE(fx->activeSelf());
  env.Frames(1);  // 30 frames of 1/60 s: the countdown reaches 0
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_TRUE(pool->delayList.empty());
}
