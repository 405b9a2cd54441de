#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/TrailRenderer.h"
#include "engine/core/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/RollerStickProxy.h"
#include "game/player/TriggerProxy.h"
#include "tests/player/PlayerEnv.h"

using namespace tovrin;
using eng::Vec3;

namespace {

constexpr float kDt = 0.02f;

// A shipped stick with `segments` full segments, standing at the origin.
RollerStickProxy* MakeStick(int segments, int skin = 3001) {
  eng::GameObject* go = ObjectPool::Instance()->GetObj("Tovrin/RollerStick" + std::to_string(skin));
  if (!go) return nullptr;
  auto* stick = go->GetComponent<RollerStickProxy>();
  stick->Init();
  stick->moveState = StickMoveState::Move;
  for (int i = 0; i < segments; ++i) stick->AddStickCube(1);
  return stick;
}

std::vector<float> Lengths(const RollerStickProxy& s) {
  std::vector<float> out;
  for (auto& c : s.stickCubeList) out.push_back(c->curLength);
  return out;
}

void ExpectLengths(const RollerStickProxy& s, const std::vector<float>& want) {
  auto got = Lengths(s);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "segment " << i;
}

}  // namespace

TEST(RollerStick, OpeningLimitKeepsTheSpreadWithinReach) {
  test::PlayerEnv env;
  struct Case {
    int segments;
    float maxRot;
  };
  for (Case c : {Case{1, 90.0f}, Case{2, 87.97f}, Case{3, 55.16f}, Case{4, 40.64f}}) {
    RollerStickProxy* stick = MakeStick(c.segments);
    ASSERT_NE(stick, nullptr);
    EXPECT_NEAR(stick->maxRot, c.maxRot, 0.01f) << c.segments << " segments";
    // Steering all the way open never spreads the legs past 2.5.
    stick->CtrlRot(1);
    for (int i = 0; i < 50; ++i) stick->Step(kDt);
    EXPECT_NEAR(stick->curRot, stick->maxRot, 1e-3f);
    EXPECT_LE(stick->stickWidth, 2.5f + 1e-4f);
    stick->Reset();
  }
}

TEST(RollerStick, LegsHangFromTheApexAndEndAtTheWheels) {
  test::PlayerEnv env;
  RollerStickProxy* stick = MakeStick(2);
  ASSERT_NE(stick, nullptr);
  stick->SetStickRot(60);
  const float h = 3.6f * std::cos(30 * eng::kDeg2Rad), w = 3.6f * std::sin(30 * eng::kDeg2Rad);
  EXPECT_NEAR(stick->center->transform().localPosition().y, h + 0.7f, 1e-4f);
  EXPECT_NEAR(stick->wheelL->transform().localPosition().x, -(w + 0.6f), 1e-4f);
  EXPECT_NEAR(stick->wheelR->transform().localPosition().x, w + 0.6f, 1e-4f);
  EXPECT_NEAR(stick->wheelL->transform().localPosition().y, 0.7f, 1e-4f);

  // The foot of each leg (bottom of its last piece) sits w to its side, 0.7 up.
  eng::Transform& root = stick->transform();
  const auto& last = stick->stickCubeList.back();
  Vec3 footL = root.InverseTransformPoint(last->stickCubeL->transform().TransformPoint(Vec3(0, -1.8f, 0)));
  Vec3 footR = root.InverseTransformPoint(last->stickCubeR->transform().TransformPoint(Vec3(0, -1.8f, 0)));
  EXPECT_NEAR(footL.x, -w, 1e-3f);
  EXPECT_NEAR(footR.x, w, 1e-3f);
  EXPECT_NEAR(footL.y, 0.7f, 1e-3f);
  EXPECT_NEAR(footR.y, 0.7f, 1e-3f);
}

TEST(RollerStick, SteeringSweepsTheRangeAndEasesToIt) {
  test::PlayerEnv env;
  RollerStickProxy* shortStick = MakeStick(1);
  shortStick->CtrlRot(0.25f);
  EXPECT_FLOAT_EQ(shortStick->targetRot, 90);
  shortStick->CtrlRot(-1);
  EXPECT_FLOAT_EQ(shortStick->targetRot, 0);

  // A quarter of the screen sweeps the whole allowed range whatever the length.
  RollerStickProxy* stick = MakeStick(3);
  stick->CtrlRot(0.25f);
  EXPECT_NEAR(stick->targetRot, stick->maxRot, 1e-4f);

  // The opening follows the critically damped step of 0.1 s.
  float expected = 0, velocity = 0;
  for (int i = 0; i < 5; ++i) {
    expected = eng::SmoothDamp(expected, stick->maxRot, velocity, 0.1f, kDt);
    stick->Step(kDt);
    EXPECT_FLOAT_EQ(stick->curRot, expected);
  }
  for (int i = 0; i < 25; ++i) stick->Step(kDt);
  EXPECT_NEAR(stick->curRot, stick->maxRot, 0.01f);
  EXPECT_NEAR(stick->stickL->transform().localEulerAngles().z, 360 - stick->curRot / 2, 1e-3f);
}

TEST(RollerStick, GrowingFillsTheLastSegmentAndKeepsTheSpread) {
  test::PlayerEnv env;
  RollerStickProxy* stick = MakeStick(2);
  stick->SetStickRot(40);
  stick->targetRot = 40;
  const float spread = stick->stickWidth;
  // One second of growth: the step that fills a segment loses its excess.
  for (int i = 0; i < 50; ++i) stick->AddStickLength(kDt, true, true);
  ExpectLengths(*stick, {1, 1, 0.98f});
  EXPECT_NEAR(stick->totalLength, 1.8f * 2.98f, 1e-3f);
  // The wheels keep their spread; the legs close and the rider rises instead.
  EXPECT_NEAR(stick->stickWidth, spread, 1e-3f);
  EXPECT_LT(stick->curRot, 40);
  EXPECT_EQ(stick->targetRot, stick->curRot);
  EXPECT_TRUE(stick->fxAddL->activeSelf());
}

TEST(RollerStick, ShrinkingRoundsUpToWholeStepsAndNeverCarriesOver) {
  struct Case {
    std::vector<int> full;  // full segments to start with
    float last;             // then a last segment of this length (0 = none)
    std::vector<float> after;
  };
  // 0.5 segment lengths at 4 per second: 0.125 s, rounded up to 7 steps of 0.08.
  const Case cases[] = {
      {{1, 1}, 0, {1, 0.44f}},
      // The step that empties the short last segment loses the rest of its amount.
      {{1, 1}, 0.05f, {1, 0.52f}},
  };
  for (const Case& c : cases) {
    test::PlayerEnv env;
    RollerStickProxy* stick = MakeStick(static_cast<int>(c.full.size()));
    if (c.last > 0) stick->AddStickCube(c.last);
    stick->ReduceLength(0.5f);
    EXPECT_FLOAT_EQ(stick->reduceTime, 0.125f);
    int steps = 0;
    while (stick->reduceTime > 0 && steps < 100) {
      stick->Step(kDt);
      ++steps;
    }
    EXPECT_EQ(steps, 7);
    ExpectLengths(*stick, c.after);
  }
}

TEST(RollerStick, CuttingCountsOnlySegmentsOfAQuarterOrMore) {
  struct Case {
    std::vector<float> before;
    std::vector<float> after;
    size_t thrownChunks;  // cut parts left flying in the scene
  };
  const Case cases[] = {
      {{1, 1, 1}, {1, 1}, 0},
      {{1, 1, 0.1f}, {1}, 0},        // the short end goes uncounted, then a full unit
      {{1, 1, 0.5f}, {1, 0.5f}, 2},  // half a unit, then half of the next segment
  };
  for (const Case& c : cases) {
    test::PlayerEnv env;
    RollerStickProxy* stick = MakeStick(0);
    for (float len : c.before) stick->AddStickCube(len);
    const size_t parkedBefore = ObjectPool::Instance()->waitRecliamList.size();
    stick->RemoveStackHeight(1, false, false);
    ExpectLengths(*stick, c.after);
    EXPECT_EQ(ObjectPool::Instance()->waitRecliamList.size() - parkedBefore, c.thrownChunks);
    EXPECT_EQ(stick->moveState, StickMoveState::Move);
  }
}

TEST(RollerStick, ACutWithDropLetsTheApexFallAtFallingSpeed) {
  test::PlayerEnv env;
  RollerStickProxy* stick = MakeStick(3);
  const float before = stick->center->transform().localPosition().y;
  stick->RemoveStackHeight(1, true, true);
  EXPECT_EQ(stick->moveState, StickMoveState::Drop);
  EXPECT_FLOAT_EQ(stick->center->transform().localPosition().y, before);  // not moved yet
  const float target = stick->centerHeight;
  EXPECT_NEAR(before - target, 1.8f, 1e-4f);
  stick->Step(kDt);
  EXPECT_NEAR(stick->center->transform().localPosition().y, before - 9.8f * kDt, 1e-4f);
  int steps = 1;
  while (stick->moveState == StickMoveState::Drop && steps < 100) {
    stick->Step(kDt);
    ++steps;
  }
  EXPECT_EQ(steps, 10);  // 1.8 units at 0.196 a step
  EXPECT_NEAR(stick->center->transform().localPosition().y, target, 1e-4f);
  // With scattering the cut pieces are thrown sideways and left in the scene.
  ASSERT_EQ(ObjectPool::Instance()->waitRecliamList.size(), 2u);
  for (auto& r : ObjectPool::Instance()->waitRecliamList) {
    auto* rb = r->GetComponent<eng::Rigidbody>();
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_GE(std::abs(rb->velocity().x), 5 - 1e-3f);
    EXPECT_LE(std::abs(rb->velocity().x), 9 + 1e-3f);
  }
}

TEST(RollerStick, ProbeUnderTheLeftWheelFindsGroundAndObstacle2) {
  test::PlayerEnv env;
  RollerStickProxy* stick = MakeStick(2);
  eng::GameObject* ground = env.MakeGround(-20, 20);
  auto frame = [&] {
    env.world->Frame(kDt);
    eng::Input::EndFrame();
  };
  frame();
  EXPECT_TRUE(stick->inGround);
  EXPECT_EQ(stick->curRayGround, "Road");
  const float standing = stick->center->transform().localPosition().y;

  // Riding onto an "Obstacle2" top lifts the apex by 0.6 at once ...
  ground->SetTag("Obstacle2");
  frame();
  EXPECT_FLOAT_EQ(stick->groundOffsetY, 0.6f);
  frame();
  EXPECT_NEAR(stick->center->transform().localPosition().y, standing + 0.6f, 1e-4f);
  EXPECT_EQ(stick->moveState, StickMoveState::Move);
  EXPECT_NEAR(stick->wheelL->transform().localPosition().y, 0.7f + 0.6f, 1e-4f);

  // ... and leaving it brings it down at 9.8 units a second.
  ground->SetTag("Road");
  frame();
  frame();
  EXPECT_NEAR(stick->center->transform().localPosition().y, standing + 0.6f - 9.8f * kDt, 1e-4f);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_NEAR(stick->center->transform().localPosition().y, standing, 1e-4f);

  // A probe on another layer sees nothing.
  ground->SetLayer(eng::Layers::Default);
  frame();
  EXPECT_FALSE(stick->inGround);
  EXPECT_EQ(stick->curRayGround, "");
}

TEST(RollerStick, LosingTheGroundClearsTheTrailsInThatStep) {
  test::PlayerEnv env;
  RollerStickProxy* stick = MakeStick(2);
  eng::GameObject* ground = env.MakeGround(-50, 50);
  for (int i = 0; i < 10; ++i) {
    stick->transform().SetPosition(Vec3(0, 0, static_cast<float>(i)));
    env.world->Frame(kDt);
  }
  ASSERT_GT(stick->trailL->positionCount(), 2);
  ground->SetActive(false);
  stick->Step(kDt);
  EXPECT_FALSE(stick->inGround);
  EXPECT_EQ(stick->trailL->positionCount(), 0);
  EXPECT_EQ(stick->trailR->positionCount(), 0);
}

TEST(RollerStick, DevelopmentKeysGrowShrinkAndCut) {
  test::PlayerEnv env;
  RollerStickProxy* stick = MakeStick(2);
  auto frame = [&](float dt) {
    env.world->Frame(dt);
    eng::Input::EndFrame();
  };
  struct DevKeys {
    DevKeys() { RollerStickProxy::devKeys = true; }
    ~DevKeys() { RollerStickProxy::devKeys = false; }
  } dev;
  eng::Input::SetKey("h", true);
  for (int i = 0; i < 25; ++i) frame(kDt);  // half a second at two segments a second
  eng::Input::SetKey("h", false);
  ExpectLengths(*stick, {1, 1, 0.96f});
  eng::Input::SetKey("r", true);
  for (int i = 0; i < 10; ++i) frame(kDt);
  eng::Input::SetKey("r", false);
  ExpectLengths(*stick, {1, 1, 0.56f});

  // A press that lands in a frame without a physics step still cuts, once.
  const size_t parked = ObjectPool::Instance()->waitRecliamList.size();
  eng::Input::SetKey("g", true);
  frame(0.005f);
  frame(kDt);
  frame(kDt);
  eng::Input::SetKey("g", false);
  frame(kDt);
  ExpectLengths(*stick, {1, 0.56f});
  EXPECT_EQ(ObjectPool::Instance()->waitRecliamList.size(), parked + 2);  // the cut-off half, not scattered pieces
}

TEST(RollerStick, DeathThrowsEveryPieceAndFreesTheBodies) {
  test::PlayerEnv env;
  RollerStickProxy* stick = MakeStick(3);
  stick->Dead();
  EXPECT_EQ(stick->moveState, StickMoveState::Dead);
  EXPECT_TRUE(stick->stickCubeList.empty());
  EXPECT_FALSE(stick->centerRig->isKinematic());
  EXPECT_FALSE(stick->wheelRig->isKinematic());
  EXPECT_EQ(ObjectPool::Instance()->waitRecliamList.size(), 6u);

  // A reset gathers the stick again; the next spawn reuses the parked pieces.
  Objs none;
  ObjectPool::Instance()->TotalReset(none);
  stick->Reset();
  EXPECT_TRUE(stick->centerRig->isKinematic());
  EXPECT_EQ(stick->center->transform().localPosition(), Vec3(0, 0, 0));
  const size_t made = ObjectPool::Instance()->objectDic["Tovrin/StickCube"].canUseList.size();
  EXPECT_EQ(made, 6u);
  stick->Spawn();
  EXPECT_EQ(stick->SegmentCount(), 2);  // upgrade level 1
  EXPECT_EQ(ObjectPool::Instance()->objectDic["Tovrin/StickCube"].canUseList.size(), 2u);
}

TEST(RollerStick, EveryStickSkinIsPlayable) {
  test::PlayerEnv env;
  for (int skin = 3001; skin <= 3008; ++skin) {
    eng::log::Capture cap;
    RollerStickProxy* stick = MakeStick(2, skin);
    ASSERT_NE(stick, nullptr) << skin;
    EXPECT_EQ(cap.Count(eng::log::Level::Warning) + cap.Count(eng::log::Level::Error), 0) << skin;
    EXPECT_TRUE(stick->trailL && stick->trailR && stick->fxAddL && stick->fxAddR) << skin;
    EXPECT_TRUE(stick->centerRig && stick->wheelRig && stick->wheelTriggrer) << skin;
    EXPECT_EQ(stick->wheelTriggrer->gameObject().tag(), "Wheel") << skin;
  }
}
