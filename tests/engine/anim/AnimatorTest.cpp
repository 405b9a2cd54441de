#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace {
// Exactly representable, so state times and hop heights come out exact.
constexpr float kFrame = 0.125f;

GameObject* Bone(const char* name, GameObject* parent, Vec3 pos) {
  GameObject* g = GameObject::Create(name, &parent->transform());
  g->transform().SetLocalPosition(pos);
  return g;
}

// A humanoid of bare nodes: legs and arms hang straight down in 0.5 steps.
GameObject* MakeRig(World& w) {
  GameObject* root = w.CreateObject("rider");
  GameObject* hips = Bone("Hips", root, {0, 1, 0});
  GameObject* chest = Bone("Chest", Bone("Spine", hips, {0, 0.2f, 0}), {0, 0.2f, 0});
  Bone("Head", chest, {0, 0.3f, 0});
  for (const char* side : {"Left", "Right"}) {
    float x = side[0] == 'L' ? -0.2f : 0.2f;
    std::string s = side;
    GameObject* up = Bone((s + "UpperLeg").c_str(), hips, {x, 0, 0});
    Bone((s + "Foot").c_str(), Bone((s + "LowerLeg").c_str(), up, {0, -0.5f, 0}), {0, -0.5f, 0});
    GameObject* arm = Bone((s + "UpperArm").c_str(), chest, {x * 2, 0.1f, 0});
    Bone((s + "Hand").c_str(), Bone((s + "LowerArm").c_str(), arm, {0, -0.3f, 0}), {0, -0.3f, 0});
  }
  return root;
}

// Relays the IK pass to a test-supplied function.
class IKProbe : public Behaviour {
  ENG_COMPONENT(IKProbe)
 public:
  std::function<void(int)> onIK;
  std::vector<int> layers;
  void OnAnimatorIK(int layer) override {
    layers.push_back(layer);
    if (onIK) onIK(layer);
  }
};

struct AnimWorld : ::testing::Test {
  World w;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kFrame);
  }
};

Vec3 LocalEuler(Animator& a, HumanBone b) { return a.GetBoneTransform(b)->localEulerAngles(); }
}  // namespace

TEST_F(AnimWorld, TriggersAndBoolsDriveTheStateMachine) {
  // A chest that bounces on "Spring" and comes back after 0.5 s, opens on
  // "Open" from anywhere, and a "Win" bool that holds a state while it is set.
  auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({"name":"chest",
      "children":[{"name":"chestclose"},{"name":"chestopen","active":false}],
      "components":[{"type":"Animator",
        "parameters":[{"name":"Idle","type":"trigger"},{"name":"Spring","type":"trigger"},
                      {"name":"Open","type":"trigger"},{"name":"Win","type":"bool"}],
        "states":[
          {"name":"Idle","show":["chestclose"],"hide":["chestopen"],"transitions":[
            {"to":"Spring","conditions":[{"parameter":"Spring"}]},
            {"to":"Win","conditions":[{"parameter":"Win","mode":"if"}]}]},
          {"name":"Spring","pose":"bounce","length":0.5,"transitions":[{"to":"Idle","exitTime":0.5}]},
          {"name":"Win","transitions":[{"to":"Idle","conditions":[{"parameter":"Win","mode":"ifNot"}]}]},
          {"name":"Open","show":["chestopen"],"hide":["chestclose"]}],
        "anyState":[{"to":"Open","conditions":[{"parameter":"Open"}]},
                    {"to":"Idle","conditions":[{"parameter":"Idle"}]}]}]})"),
                                 "test/chest");
  ASSERT_TRUE(prefab);
  GameObject* chest = prefab->Instantiate();
  auto* anim = chest->GetComponent<Animator>();
  ASSERT_TRUE(anim);
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");

  anim->SetTrigger("Spring");
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Spring");
  EXPECT_FALSE(anim->GetBool("Spring")) << "a trigger is used up by the transition it fires";
  Frames(2);  // 0.25 s in: top of the bounce
  EXPECT_NEAR(chest->transform().localScale().x, 1.15f, 1e-5f);
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Spring");  // 0.375 s
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");  // exit time 0.5 s reached
  EXPECT_EQ(chest->transform().localScale(), Vec3(1)) << "the bounce leaves the scale as it found it";

  anim->SetBool("Win", true);
  Frames(3);
  EXPECT_EQ(anim->currentStateName(), "Win");
  anim->SetBool("Win", false);
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");

  anim->SetTrigger("Open");
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Open");
  EXPECT_TRUE(chest->transform().Find("chestopen")->gameObject().activeSelf());
  EXPECT_FALSE(chest->transform().Find("chestclose")->gameObject().activeSelf());
  // A trigger no transition takes stays set until one does, or until reset.
  anim->SetTrigger("Spring");
  Frames(2);
  EXPECT_TRUE(anim->GetBool("Spring"));
  anim->ResetTrigger("Spring");
  EXPECT_FALSE(anim->GetBool("Spring"));
  anim->SetTrigger("Idle");
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  EXPECT_TRUE(chest->transform().Find("chestclose")->gameObject().activeSelf());

  // Nothing moves while the animator is disabled; parameters are still kept.
  anim->SetEnabled(false);
  anim->SetTrigger("Open");
  Frames(2);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Open");
}

TEST_F(AnimWorld, BadParametersWarnOnceAndChangeNothing) {
  GameObject* go = w.CreateObject("rig");
  auto* anim = go->AddComponent<Animator>();
  anim->AddParameter("Blend", AnimatorParameterType::Float);
  log::Capture cap;
  anim->SetBool("Wiin", true);
  anim->SetBool("Wiin", true);
  EXPECT_FALSE(anim->GetBool("Wiin"));
  anim->SetBool("Blend", true);  // a number is not a bool
  EXPECT_EQ(anim->GetFloat("Blend"), 0.0f);
  EXPECT_EQ(cap.Count(log::Level::Warning), 2);
  EXPECT_TRUE(cap.Contains(log::Level::Warning, "parameter \"Wiin\" does not exist"));

  log::Capture load;
  auto p = Prefab::FromJson(nlohmann::json::parse(R"({"name":"x","components":[{"type":"Animator",
      "states":[{"name":"A","pose":"dance","transitions":[{"to":"B","conditions":[{"parameter":"Go"}]},{"to":"A"}]}]}]})"),
                            "test/bad");
  ASSERT_TRUE(p);
  p->Instantiate();
  EXPECT_TRUE(load.Contains(log::Level::Warning, "pose \"dance\""));
  EXPECT_TRUE(load.Contains(log::Level::Warning, "missing state \"B\""));
  EXPECT_TRUE(load.Contains(log::Level::Warning, "missing parameter \"Go\""));
  EXPECT_TRUE(load.Contains(log::Level::Warning, "neither conditions nor an exit time"));
}

TEST_F(AnimWorld, IKOverrideReplacesABoneForThatFrameOnly) {
  GameObject* rig = MakeRig(w);
  auto* anim = rig->AddComponent<Animator>();
  anim->AddParameter("Blend", AnimatorParameterType::Float);
  anim->poseSettings().spreadParameter = "Blend";
  anim->poseSettings().spreadAngle = 40;
  anim->SetFloat("Blend", 0.5f);  // legs 20 degrees apart each side
  auto* ik = rig->AddComponent<IKProbe>();
  Vec3 seen(0);
  bool overrideNow = true;
  ik->onIK = [&](int) {
    Transform* leg = anim->GetBoneTransform(HumanBone::LeftUpperLeg);
    seen = leg->localEulerAngles();
    // The leg pose of the rider: its posed angles plus a pitch of half the stick's opening.
    if (overrideNow) anim->SetBoneLocalRotation(HumanBone::LeftUpperLeg, Euler(seen + Vec3(30, 0, 0)));
  };
  Frames(1);
  EXPECT_NEAR(seen.z, 340, 1e-3f) << "the pass sees this frame's pose";
  Vec3 e = LocalEuler(*anim, HumanBone::LeftUpperLeg);
  EXPECT_NEAR(e.x, 30, 1e-3f);
  EXPECT_NEAR(e.z, 340, 1e-3f);
  EXPECT_NEAR(LocalEuler(*anim, HumanBone::RightUpperLeg).z, 20, 1e-3f);

  overrideNow = false;
  Frames(1);
  e = LocalEuler(*anim, HumanBone::LeftUpperLeg);
  EXPECT_NEAR(e.x, 0, 1e-3f) << "last frame's override is gone";
  EXPECT_NEAR(e.z, 340, 1e-3f);
  EXPECT_EQ(ik->layers, (std::vector<int>{0, 0}));

  // Only layers with their pass on, and only enabled behaviours, are called.
  anim->SetLayers({{"Base Layer", false}, {"Legs", true}, {"Arms", true}});
  ik->layers.clear();
  Frames(1);
  EXPECT_EQ(ik->layers, (std::vector<int>{1, 2}));
  ik->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(ik->layers.size(), 2u);

  // Outside the pass an override is refused.
  log::Capture cap;
  anim->SetBoneLocalRotation(HumanBone::LeftUpperLeg, Euler(90, 0, 0));
  EXPECT_EQ(cap.Count(log::Level::Warning), 1);
  Frames(1);
  EXPECT_NEAR(LocalEuler(*anim, HumanBone::LeftUpperLeg).x, 0, 1e-3f);
}

TEST_F(AnimWorld, IKGoalPullsTheFootOntoTheTarget) {
  GameObject* rig = MakeRig(w);
  auto* anim = rig->AddComponent<Animator>();
  auto* ik = rig->AddComponent<IKProbe>();
  // Hip joint at (-0.2, 1, 0), leg 1.0 long: a target 0.8 away needs a bent knee.
  const Vec3 target(-0.2f, 0.4f, 0.5f);
  float weight = 1;
  ik->onIK = [&](int) {
    anim->SetIKPosition(AvatarIKGoal::LeftFoot, target);
    anim->SetIKPositionWeight(AvatarIKGoal::LeftFoot, weight);
  };
  Frames(1);
  Vec3 foot = anim->GetBoneTransform(HumanBone::LeftFoot)->position();
  EXPECT_NEAR(glm::length(foot - target), 0, 1e-4f);
  EXPECT_NEAR(glm::length(anim->GetBoneTransform(HumanBone::LeftLowerLeg)->position() - Vec3(-0.2f, 1, 0)), 0.5f, 1e-4f)
      << "bones keep their lengths";

  weight = 0.5f;  // halfway from the posed foot (-0.2, 0, 0) to the target
  Frames(1);
  foot = anim->GetBoneTransform(HumanBone::LeftFoot)->position();
  EXPECT_NEAR(glm::length(foot - Vec3(-0.2f, 0.2f, 0.25f)), 0, 1e-4f);
}

TEST_F(AnimWorld, WinPoseAndRebind) {
  GameObject* rig = MakeRig(w);
  auto* anim = rig->AddComponent<Animator>();
  anim->AddParameter("Win", AnimatorParameterType::Bool);
  anim->AddState({"Idle", AnimatorPose::None, 1, {}, {}, {{"Win", {{"Win", AnimatorConditionMode::If, 0}}}}});
  anim->AddState({"Win", AnimatorPose::Win, 0.5f, {}, {}, {}});
  anim->SetBool("Win", true);
  Frames(3);  // enters Win on frame 1, 0.25 s in on frame 3: top of the hop
  ASSERT_EQ(anim->currentStateName(), "Win");
  Transform* hips = anim->GetBoneTransform(HumanBone::Hips);
  EXPECT_NEAR(hips->localPosition().y, 1.25f, 1e-5f);
  EXPECT_NEAR(LocalEuler(*anim, HumanBone::LeftUpperArm).z, 210, 1e-3f);  // -150: the hanging arm points up
  EXPECT_NEAR(LocalEuler(*anim, HumanBone::RightUpperArm).z, 150, 1e-3f);
  EXPECT_GT(anim->GetBoneTransform(HumanBone::LeftHand)->position().y, 1.5f);

  anim->Rebind();
  EXPECT_EQ(anim->currentStateName(), "Idle");
  EXPECT_FALSE(anim->GetBool("Win"));
  EXPECT_EQ(hips->localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(anim->GetBoneTransform(HumanBone::LeftUpperArm)->localRotation(), Identity());
}

TEST_F(AnimWorld, RagdollFallsWithoutBodiesAndHandsBodiesToPhysics) {
  GameObject* rig = MakeRig(w);
  auto* anim = rig->AddComponent<Animator>();
  auto* ik = rig->AddComponent<IKProbe>();
  auto* doll = rig->AddComponent<Ragdoll>();
  Frames(1);
  doll->SetRagdoll(true);
  EXPECT_FALSE(doll->usesPhysics());
  ik->layers.clear();
  Frames(4);
  EXPECT_TRUE(ik->layers.empty()) << "a limp rig gets no pose and no IK pass";
  float early = doll->fallAngle();
  EXPECT_GT(early, 0.0f);
  Frames(20);  // 3 s: long enough to topple a 1.8 high body
  EXPECT_EQ(doll->fallAngle(), 90.0f);
  // Falling forward: the head, above the feet at first, now lies ahead of them.
  Vec3 head = anim->GetBoneTransform(HumanBone::Head)->position();
  EXPECT_NEAR(head.y, 0, 0.05f);
  EXPECT_GT(head.z, 1.5f);

  doll->SetRagdoll(false);
  EXPECT_EQ(rig->transform().localRotation(), Identity());
  Frames(1);
  EXPECT_FALSE(ik->layers.empty());

  // A rig with bodies goes to the physics engine instead.
  GameObject* other = MakeRig(w);
  auto* body = other->transform().Find("Hips")->gameObject().AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  auto* doll2 = other->AddComponent<Ragdoll>();
  doll2->SetRagdoll(true);
  EXPECT_TRUE(doll2->usesPhysics());
  EXPECT_FALSE(body->isKinematic());
  doll2->SetRagdoll(false);
  EXPECT_TRUE(body->isKinematic());
}
