/*
 * Drives the rider through whole runs and single contacts, and checks its state, its stick and the
 * messages it sends. Many tests call m_Update or HitAction directly, which isolates one rule
 * without running world frames; others step the world over a ground strip so that physics, the
 * stick and the animator take part too. A run goes from Idle through Move to the stairs, and ends
 * either back in Idle as a win or in Dead. The upgrade level saved before the rider is made sets
 * the stick's length, on which most expected numbers depend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/Send.h"
#include "game/economy/GradeMgr.h"
#include "game/player/AnimIKProxy.h"
#include "game/player/RagdollProxy.h"
#include "game/road/PointData.h"
#include "tests/player/PlayerEnv.h"

using namespace tovrin;
using eng::Vec3;

namespace {

// At this step the rider's 0.4 units a step come to 20 units a second.
constexpr float kDt = 0.02f;

// Counts the payloads of one message while alive.
struct Listen {
  SendType type;
  std::vector<Objs> got;
  // The handler captures this, so a Listen has to stay where it was built; a copy would leave the
  // registration pointing at the first object.
  explicit Listen(SendType t) : type(t) {
    Send::RegisterMsg(type, BroadcastCallBack::Make(this, [this](Objs& o) { got.push_back(o); }));
  }
  // The function passed here is empty, so the registration is found by its owner pointer alone.
  // Without this the handler would outlive the vector it fills.
  ~Listen() { Send::UnregisterMsg(type, BroadcastCallBack::Make(this, {})); }
};

// A rider with `segments` full segments on a straight road of the given curves.
TovrinPlayer* Rider(test::PlayerEnv& env, int segments, const std::vector<float>& road = {300}) {
  // The stick has one segment more than its upgrade level, so 2 segments need level 1. The value
  // has to be saved before MakePlayer, because the stick is filled while the rider is being set
  // up.
  LocalSave::SetInt("Tovrin_Stick_Upgrade", segments - 1);
  return env.MakePlayer(road);
}

// One frame holding exactly one physics step.
void Step(test::PlayerEnv& env, int n = 1) {
  for (int i = 0; i < n; ++i) {
    env.world->Frame(kDt);
    eng::Input::EndFrame();
  }
}

eng::GameObject* Tagged(eng::World& w, const std::string& tag) {
  eng::GameObject* g = w.CreateObject(tag);
  g->SetTag(tag);
  return g;
}

std::vector<float> Lengths(const RollerStickProxy& s) {
  std::vector<float> out;
  for (auto& c : s.stickCubeList) out.push_back(c->curLength);
  return out;
}

}  // namespace

TEST(TovrinPlayer, AOneCurveRoadEndsStraightOnTheStairs) {
  test::PlayerEnv env;
  TovrinPlayer* p = Rider(env, 2, {20});
  ASSERT_NE(p, nullptr);
  Listen progress(SendType::LevelProgress);
  p->SwitchState(PlayerState::Move);
  int steps = 0;
  while (p->playerState == PlayerState::Move && steps < 100) {
    p->m_Update();
    ++steps;
  }
  // The ride starts at z 15 and the road ends at 20. Twelve steps cover 4.8 units, so the 13th
  // crosses the end, and the end point must still be 20 rather than the overshot 20.2.
  EXPECT_EQ(steps, 13);  // 5 units at 0.4 a step
  EXPECT_EQ(p->playerState, PlayerState::Complete);
  ASSERT_FALSE(progress.got.empty());
  EXPECT_EQ(Arg<float>(progress.got.back(), 0, -1), 1.0f);
  EXPECT_NEAR(p->finalPos.z, 20, 1e-3f);
  EXPECT_FLOAT_EQ(p->curDis, 0);
}

// The progress and camera messages of each step carry that step's values,
// whatever a handler did to the payload of the step before.
TEST(TovrinPlayer, EachStepsMessagesCarryItsOwnValuesWhateverHandlersDidBefore) {
  struct Case {
    const char* what;
    void (*spoil)(Objs&);
  };
  // Each spoiler damages the payload in its own way: a wrong value, a wrong type and size, or no
  // items at all. A sender that kept one payload and refilled it by index would fail on at least
  // one of them.
  const Case cases[] = {
      {"overwritten in place", [](Objs& o) { o[0] = -7.0f; }},
      {"reshaped", [](Objs& o) { o.assign(1, std::string("spoiled")); }},
      {"emptied", [](Objs& o) { o.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PlayerEnv env;
    TovrinPlayer* p = Rider(env, 2, {20});
    ASSERT_NE(p, nullptr);
    std::vector<float> shares;
    std::vector<float> cameraZ;
    auto progress = BroadcastCallBack::Make(&shares, [&](Objs& o) {
      // The value is recorded before the payload is spoiled, so damage can show up only in a later
      // step.
      shares.push_back(Arg<float>(o, 0, -1));
      c.spoil(o);
    });
    auto camera = BroadcastCallBack::Make(&cameraZ, [&](Objs& o) {
      // The pointer form of any_cast gives null on a wrong type instead of throwing, so a
      // malformed payload is recorded as NAN and reported with its step number below.
      const PointData* point = o.empty() ? nullptr : std::any_cast<PointData>(&o[0]);
      cameraZ.push_back(point && o.size() == 2 && std::any_cast<float>(&o[1]) ? point->pos.z : NAN);
      c.spoil(o);
    });
    Send::RegisterMsg(SendType::LevelProgress, progress);
    Send::RegisterMsg(SendType::SetCameraPos, camera);
    p->SwitchState(PlayerState::Move);
    // Four steps cover 1.6 of the 5 units to the road's end, so the rider is still riding and both
    // values must keep rising.
    for (int i = 0; i < 4; ++i) p->m_Update();
    // The handlers refer to local variables, so they are removed before the first ASSERT, which
    // could leave the function early.
    Send::UnregisterMsg(SendType::LevelProgress, progress);
    Send::UnregisterMsg(SendType::SetCameraPos, camera);
    ASSERT_EQ(shares.size(), 4u);
    ASSERT_EQ(cameraZ.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      // Both the -7 written by the first spoiler and the -1 default for an unreadable item fail
      // this check.
      EXPECT_GT(shares[i], 0.0f) << "step " << i;
      EXPECT_FALSE(std::isnan(cameraZ[i])) << "step " << i;
      if (i > 0) {
        EXPECT_GT(shares[i], shares[i - 1]) << "step " << i;
        EXPECT_GT(cameraZ[i], cameraZ[i - 1]) << "step " << i;
      }
    }
  }
}

TEST(TovrinPlayer, TheFinishPaysOneStairPerSegmentAndTheBonusRunTwenty) {
  struct Case {
    int segments;
    float multiplier;
    int stairsTaken;  // segments given to the stairs
  };
  // In these cases one segment is left over. With 13 segments 12 stairs are taken and pay 12; one
  // segment more takes the 13th stair and reaches the bonus run, where the multiplier jumps to 20.
  for (Case c : {Case{2, 1, 1}, Case{13, 12, 12}, Case{14, 20, 13}}) {
    test::PlayerEnv env;
    TovrinPlayer* p = Rider(env, c.segments, {16});
    ASSERT_EQ(test::PlayerEnv::Stick(p)->SegmentCount(), c.segments);
    Listen orbit(SendType::SetRotCamera);
    p->SwitchState(PlayerState::Move);
    int steps = 0;
    // Idle means the win was reported and Dead a failure. The bound of 5000 steps stops a ride
    // that reaches neither.
    while (p->playerState != PlayerState::Idle && p->playerState != PlayerState::Dead && steps < 5000) {
      p->m_Update();
      ++steps;
    }
    EXPECT_EQ(p->playerState, PlayerState::Idle) << c.segments;
    EXPECT_EQ(env.runEnds, 1) << c.segments;
    EXPECT_EQ(env.lastRunEnd.value("success", false), true);
    EXPECT_FLOAT_EQ(env.lastRunEnd.value("multiplier", 0.0f), c.multiplier) << c.segments;
    EXPECT_EQ(GradeMgr::Instance().GetLv(GameType::Tovrin), 2);
    EXPECT_EQ(orbit.got.size(), 1u);
    // A stair is 1.12 high, so 12 stairs lift the rider by 13.44 and 13 stairs by 14.56.
    EXPECT_NEAR(p->ctrlParent->transform().localPosition().y, 1.12f * c.stairsTaken, 1e-3f);
    EXPECT_EQ(test::PlayerEnv::Stick(p)->SegmentCount(), c.segments - c.stairsTaken);
    EXPECT_TRUE(p->m_anim->GetBool("Win"));
    if (c.multiplier == 20) {
      // Road end, 13 stairs of 6.3 and a bonus run of 57.5 add up to 16 + 81.9 + 57.5 = 155.4.
      EXPECT_NEAR(p->transform().position().z, 16 + 13 * 6.3f + 57.5f, 1e-2f);
    }
    // Nothing more happens once the run is reported.
    for (int i = 0; i < 100; ++i) p->m_Update();
    EXPECT_EQ(env.runEnds, 1);
  }
}

TEST(TovrinPlayer, AStairTakeOffWinsAtOnceWithoutAStick) {
  test::PlayerEnv env(3009);
  // The capture has to exist before the rider is made, since the load error is logged during that
  // call.
  eng::log::Capture cap;
  TovrinPlayer* p = Rider(env, 2, {16});
  EXPECT_TRUE(cap.Contains(eng::log::Level::Error, "Prefab/Tovrin/RollerStick3009"));
  ASSERT_EQ(test::PlayerEnv::Stick(p), nullptr);
  p->SwitchState(PlayerState::Move);
  // Steering without a stick must be harmless and leave the blend at 0.
  p->Ctrl(0.25f);
  EXPECT_FLOAT_EQ(p->m_anim->GetFloat("Blend"), 0);
  for (int i = 0; i < 200 && p->playerState != PlayerState::Idle; ++i) p->m_Update();
  EXPECT_EQ(p->playerState, PlayerState::Idle);
  EXPECT_EQ(env.runEnds, 1);
  EXPECT_FLOAT_EQ(env.lastRunEnd.value("multiplier", 0.0f), 1);  // x0 is paid as x1
}

TEST(TovrinPlayer, SteeringOpensTheStickOnlyWhileRiding) {
  test::PlayerEnv env;
  TovrinPlayer* p = Rider(env, 2);
  RollerStickProxy* stick = test::PlayerEnv::Stick(p);
  p->Ctrl(0.25f);
  EXPECT_FLOAT_EQ(stick->targetRot, 0);  // Idle
  p->SwitchState(PlayerState::Move);
  // This sets the current opening and leaves the target at 0. The two then tell apart what is
  // checked next: the target becomes 0.4 * 87.97, about 35.2, with no 30 added, while the blend is
  // the current 30 over a fixed 90.
  stick->SetStickRot(30);
  p->Ctrl(0.1f);
  EXPECT_NEAR(stick->targetRot, 0.1f * 360 * stick->maxRot / 90, 1e-3f);
  EXPECT_FLOAT_EQ(p->m_anim->GetFloat("Blend"), 30.0f / 90);
  p->SwitchState(PlayerState::Complete);
  p->Ctrl(0.1f);
  EXPECT_NEAR(stick->targetRot, 0.1f * 360 * stick->maxRot / 90, 1e-3f);
}

TEST(TovrinPlayer, ACoinTouchedTwiceInARowCountsOnce) {
  test::PlayerEnv env;
  TovrinPlayer* p = Rider(env, 2);
  p->SwitchState(PlayerState::Move);
  eng::GameObject* coin = Tagged(*env.world, "Coin");
  coin->transform().SetPosition(Vec3(0.6f, 1, 30));
  eng::GameObject* plain = env.world->CreateObject("plain");  // untagged: ignored, not remembered
  // The contacts are reported by hand, so the coin need not be near the rider. The untagged object
  // in between would expose a check that simply remembers the last thing touched.
  p->HitAction(TriggerState::Enter, "Wheel", &coin->transform());
  p->HitAction(TriggerState::Enter, "Wheel", &plain->transform());
  p->HitAction(TriggerState::Enter, "Wheel", &coin->transform());
  EXPECT_EQ(BattleCtrl::Instance()->getCoin, 1);
  EXPECT_FALSE(coin->activeSelf());
  auto& effects = ObjectPool::Instance()->autoDic["Particle/fxGetCoin"];
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_TRUE(effects[0]->activeSelf());
  // The effect appears at the coin's z of 30, not at the rider's.
  EXPECT_NEAR(effects[0]->transform().position().z, 30, 1e-4f);
}

TEST(TovrinPlayer, ObstaclesInsideTheCoolDownAreConsumed) {
  struct Case {
    int gapSteps;
    std::vector<float> after;
  };
  // One obstacle takes 0.125 s of shrinking, which is 7 steps of 0.08 and leaves 0.44. A second
  // one after 1 step is ignored. After 3 steps it counts and its time is added: 0.25 s makes 13
  // steps, of which 12 remove 0.96 and the last empties the segment.
  for (Case c : {Case{1, {1, 0.44f}}, Case{3, {1}}}) {
    test::PlayerEnv env;
    TovrinPlayer* p = Rider(env, 2);
    // World frames run the stick's ground probe, so without this strip the rider would die after a
    // quarter of a second, before the 30 steps are over.
    env.MakeGround(-10, 400);
    BattleCtrl::Instance()->StartBattle();
    Step(env);
    eng::GameObject* a = Tagged(*env.world, "Obstacle");
    eng::GameObject* b = Tagged(*env.world, "Obstacle");
    p->HitAction(TriggerState::Enter, "Wheel", &a->transform());
    Step(env, c.gapSteps);
    p->HitAction(TriggerState::Enter, "Wheel", &b->transform());
    Step(env, 30);
    ASSERT_EQ(p->playerState, PlayerState::Move) << c.gapSteps;
    auto got = Lengths(*test::PlayerEnv::Stick(p));
    ASSERT_EQ(got.size(), c.after.size()) << c.gapSteps;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.after[i], 1e-3f);
  }
}

TEST(TovrinPlayer, Obstacle2CutsAUnitAndDrops) {
  test::PlayerEnv env;
  TovrinPlayer* p = Rider(env, 3);
  p->SwitchState(PlayerState::Move);
  eng::GameObject* block = Tagged(*env.world, "Obstacle2");
  p->HitAction(TriggerState::Enter, "Wheel", &block->transform());
  RollerStickProxy* stick = test::PlayerEnv::Stick(p);
  EXPECT_EQ(stick->SegmentCount(), 2);
  EXPECT_EQ(stick->moveState, StickMoveState::Drop);
  // No step has run since the contact, so the cut, the drop and the start of the cool-down all
  // happen inside HitAction.
  EXPECT_FALSE(p->canHit);
}

TEST(TovrinPlayer, SawsKillFromTheWheelsOrTheBodyInEveryRidingState) {
  struct Case {
    const char* reporter;
    PlayerState state;
  };
  for (Case c : {Case{"Wheel", PlayerState::Move}, Case{"Player", PlayerState::Move},
                 Case{"Wheel", PlayerState::RewardTime}, Case{"Player", PlayerState::Complete}}) {
    test::PlayerEnv env;
    TovrinPlayer* p = Rider(env, 2);
    p->SwitchState(c.state);
    eng::GameObject* saw = Tagged(*env.world, "Saw");
    eng::GameObject* saw2 = Tagged(*env.world, "Saw");
    p->HitAction(TriggerState::Enter, c.reporter, &saw->transform());
    // The second saw arrives when the rider is already dead and must not report the run again.
    p->HitAction(TriggerState::Enter, c.reporter, &saw2->transform());
    EXPECT_EQ(p->playerState, PlayerState::Dead) << c.reporter;
    EXPECT_EQ(env.runEnds, 1);
    // The default is the opposite of the expected value, so a missing field fails too.
    EXPECT_EQ(env.lastRunEnd.value("success", true), false);
    EXPECT_EQ(test::PlayerEnv::Stick(p)->moveState, StickMoveState::Dead);
    // The animator has to be off, or it would go on posing the bones that the ragdoll now moves.
    EXPECT_FALSE(p->m_anim->enabled());
    auto* ragdoll = p->m_anim->gameObject().GetComponent<eng::Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->isRagdoll());
  }
}

TEST(TovrinPlayer, ContactsAreIgnoredWhileIdle) {
  test::PlayerEnv env;
  TovrinPlayer* p = Rider(env, 2);
  eng::GameObject* saw = Tagged(*env.world, "Saw");
  eng::GameObject* coin = Tagged(*env.world, "Coin");
  p->HitAction(TriggerState::Enter, "Wheel", &saw->transform());
  p->HitAction(TriggerState::Enter, "Wheel", &coin->transform());
  EXPECT_EQ(p->playerState, PlayerState::Idle);
  EXPECT_TRUE(coin->activeSelf());
  EXPECT_EQ(env.runEnds, 0);
}

TEST(TovrinPlayer, AQuarterSecondWithoutGroundKills) {
  struct Case {
    int stepsWithout;
    bool dies;
  };
  for (Case c : {Case{12, false}, Case{13, true}}) {  // 0.24 s survives, 0.25 s does not
    test::PlayerEnv env;
    TovrinPlayer* p = Rider(env, 2);
    RollerStickProxy* stick = test::PlayerEnv::Stick(p);
    p->SwitchState(PlayerState::Move);
    // The flag is set by hand before each update because no world frame runs the probe. Thirteen
    // steps make 0.26 s, the first whole step count past the limit.
    for (int i = 0; i < c.stepsWithout; ++i) {
      stick->inGround = false;
      p->m_Update();
    }
    EXPECT_EQ(p->playerState == PlayerState::Dead, c.dies) << c.stepsWithout;
    if (c.dies) continue;
    // Ground again resets the timer: another 0.24 s off it is survived too.
    stick->inGround = true;
    p->m_Update();
    EXPECT_FLOAT_EQ(p->curOutGroundTime, 0);
    for (int i = 0; i < 12; ++i) {
      stick->inGround = false;
      p->m_Update();
    }
    EXPECT_EQ(p->playerState, PlayerState::Move);
  }
}

TEST(TovrinPlayer, GrowthPadsAddASegmentPerSecondPerWheel) {
  struct Case {
    int wheels;
    float grown;  // segments after one second
  };
  // Starting a new segment costs one step of growth, since the step that meets a full segment
  // loses its excess. Fifty calls of 0.02 thus give 0.98, and a hundred calls, which start two
  // segments, give 1.96.
  for (Case c : {Case{1, 0.98f}, Case{2, 1.96f}}) {
    test::PlayerEnv env;
    TovrinPlayer* p = Rider(env, 2);
    RollerStickProxy* stick = test::PlayerEnv::Stick(p);
    p->SwitchState(PlayerState::Move);
    eng::GameObject* pad = Tagged(*env.world, "Add");
    const float before = stick->GetTotalLength();
    for (int i = 0; i < 50; ++i) {
      p->m_Update();
      for (int w = 0; w < c.wheels; ++w) p->HitAction(TriggerState::Stay, "Wheel", &pad->transform());
    }
    EXPECT_NEAR((stick->GetTotalLength() - before) / 1.8f, c.grown, 0.05f) << c.wheels;
    // Other stays, and the body's, do nothing.
    const float grown = stick->GetTotalLength();
    eng::GameObject* coin = Tagged(*env.world, "Coin");
    p->HitAction(TriggerState::Stay, "Player", &pad->transform());
    p->HitAction(TriggerState::Stay, "Wheel", &coin->transform());
    EXPECT_FLOAT_EQ(stick->GetTotalLength(), grown);
    EXPECT_TRUE(coin->activeSelf());
  }
}

TEST(TovrinPlayer, TheWornSkinsPickTheRiderAndTheStick) {
  test::PlayerEnv env;
  TovrinPlayer* p = Rider(env, 2);
  eng::Transform& human = p->human->transform();
  // Reads the models' own flags, so the result does not change when their parent is hidden.
  auto active = [&] {
    std::vector<std::string> on;
    for (int i = 0; i < human.childCount(); ++i)
      if (human.GetChild(i)->gameObject().activeSelf()) on.push_back(human.GetChild(i)->gameObject().name());
    return on;
  };
  EXPECT_EQ(active(), std::vector<std::string>{"3101"});
  EXPECT_EQ(p->m_anim->gameObject().name(), "3101");
  EXPECT_EQ(test::PlayerEnv::Stick(p)->gameObject().name(), "Tovrin/RollerStick3001");

  SkinMgr::Instance().UseSkin(GameType::Tovrin, SkinType::Player, 3105);
  EXPECT_EQ(active(), std::vector<std::string>{"3105"});
  EXPECT_EQ(p->m_anim->gameObject().name(), "3105");
  // The handler must be registered again on the new model's proxy, or the legs would stop
  // following the stick after a change of skin.
  EXPECT_TRUE(p->animIK->HasAction(p));

  // Kept before the change, because Stick(p) returns the new stick afterwards.
  eng::GameObject* oldStick = &test::PlayerEnv::Stick(p)->gameObject();
  SkinMgr::Instance().UseSkin(GameType::Tovrin, SkinType::Item, 3003);
  EXPECT_FALSE(p->human->activeSelf());  // this stick rides without a character
  RollerStickProxy* stick = test::PlayerEnv::Stick(p);
  EXPECT_EQ(stick->gameObject().name(), "Tovrin/RollerStick3003");
  EXPECT_EQ(stick->SegmentCount(), 2);
  EXPECT_TRUE(stick->gameObject().transform().IsChildOf(p->itemParent->transform()));
  EXPECT_FALSE(oldStick->activeSelf());  // back in the pool
  EXPECT_TRUE(oldStick->transform().IsChildOf(ObjectPool::Instance()->transform()));

  // No model for the worn rider id: every model hidden.
  SkinMgr::Instance().UseSkin(GameType::Tovrin, SkinType::Item, 3001);
  SkinMgr::Instance().UseSkin(GameType::Tovrin, SkinType::Player, 0);
  EXPECT_TRUE(active().empty());
}

TEST(TovrinPlayer, TheLegsOpenWithTheStick) {
  test::PlayerEnv env;
  TovrinPlayer* p = Rider(env, 2);
  RollerStickProxy* stick = test::PlayerEnv::Stick(p);
  Step(env);
  const Vec3 rest = p->boneEulerL;
  ASSERT_NE(rest, Vec3(0, 0, 0));
  stick->SetStickRot(60);
  // The target is set as well, since a step eases the opening towards it and a target of 0 would
  // start closing the stick before the check.
  stick->targetRot = 60;
  Step(env);
  eng::Transform* left = p->m_anim->GetBoneTransform(eng::HumanBone::LeftUpperLeg);
  eng::Transform* right = p->m_anim->GetBoneTransform(eng::HumanBone::RightUpperLeg);
  // Each leg takes half of the 60 degree opening on top of its rest angle.
  const eng::Quat wantL = eng::Euler(p->boneEulerL + Vec3(30, 0, 0));
  const eng::Quat wantR = eng::Euler(p->boneEulerR + Vec3(30, 0, 0));
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(left->localRotation(), wantL)), 1, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(right->localRotation(), wantR)), 1, 1e-4f);
  // Both feet swing outward, away from the centre line.
  const eng::Transform& model = p->m_anim->transform();
  const float footL = model.InverseTransformPoint(p->m_anim->GetBoneTransform(eng::HumanBone::LeftFoot)->position()).x;
  const float footR = model.InverseTransformPoint(p->m_anim->GetBoneTransform(eng::HumanBone::RightFoot)->position()).x;
  EXPECT_LT(footL, -0.3f);
  EXPECT_GT(footR, 0.3f);
}

TEST(TovrinPlayer, RidingThroughAWideCoinPaysOnceAndASawAtTheBodyKills) {
  test::PlayerEnv env;
  TovrinPlayer* p = Rider(env, 2);
  env.MakeGround(-10, 400);
  // Both wheels pass through this coin in the same steps.
  eng::GameObject* coin = test::MakeItem(*env.world, "Coin", Vec3(0, 0.9f, 25), Vec3(3, 1, 0.6f));
  // High on the centre line: clear of the wheels and the apex, in the rider's way.
  eng::GameObject* saw = test::MakeItem(*env.world, "Saw", Vec3(0, 5.6f, 40), Vec3(1, 0.6f, 0.6f));
  BattleCtrl::Instance()->StartBattle();
  // From z 15 the saw at 40 is 25 units away, about 63 steps, so 200 leaves ample room. The loop
  // ends as soon as the rider leaves Move.
  for (int i = 0; i < 200 && p->playerState == PlayerState::Move; ++i) Step(env);
  EXPECT_EQ(BattleCtrl::Instance()->getCoin, 1);
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(p->playerState, PlayerState::Dead);
  EXPECT_NEAR(p->transform().position().z, 40, 1.5f);
  EXPECT_EQ(env.runEnds, 1);
  EXPECT_TRUE(saw->activeSelf());
}

TEST(TovrinPlayer, ARestartAfterDeathStandsEverythingBackUp) {
  test::PlayerEnv env;
  TovrinPlayer* p = Rider(env, 2);
  env.MakeGround(-10, 400);
  eng::Transform* hips = p->m_anim->GetBoneTransform(eng::HumanBone::Hips);
  ASSERT_NE(hips, nullptr);
  // Taken before the ride, as the fall moves the bone away from this pose.
  const Vec3 hipsRest = hips->localPosition();
  BattleCtrl::Instance()->StartBattle();
  Step(env, 5);
  eng::GameObject* saw = Tagged(*env.world, "Saw");
  p->HitAction(TriggerState::Enter, "Wheel", &saw->transform());
  auto* hipsBody = hips->gameObject().GetComponent<eng::Rigidbody>();
  ASSERT_NE(hipsBody, nullptr);
  EXPECT_FALSE(hipsBody->isKinematic());  // the rider falls as a body
  Step(env, 30);
  EXPECT_LT(hips->position().y, 3.0f);

  // The reset goes out first and InitPlayer follows, as for a new run. No frame runs before the
  // checks, so these two calls alone must restore the pose, the stick and the timers.
  Send::SendMsg(SendType::TotalReset);
  PlayerCtrl::Instance()->InitPlayer();
  EXPECT_EQ(p->playerState, PlayerState::Idle);
  EXPECT_TRUE(hipsBody->isKinematic());
  EXPECT_TRUE(p->m_anim->enabled());
  EXPECT_FALSE(p->m_anim->GetBool("Win"));
  EXPECT_NEAR(glm::distance(hips->localPosition(), hipsRest), 0, 1e-4f);
  RollerStickProxy* stick = test::PlayerEnv::Stick(p);
  EXPECT_EQ(stick->moveState, StickMoveState::Move);
  EXPECT_EQ(stick->SegmentCount(), 2);
  EXPECT_TRUE(stick->centerRig->isKinematic());
  EXPECT_NEAR(p->transform().position().z, 15, 1e-3f);
  EXPECT_TRUE(p->canHit);
  EXPECT_FLOAT_EQ(p->curOutGroundTime, 0);
}
