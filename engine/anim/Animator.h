#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimatorLayer.h"
#include "engine/anim/AnimatorParameter.h"
#include "engine/anim/AnimatorPoseSettings.h"
#include "engine/anim/AnimatorState.h"
#include "engine/anim/AvatarIKGoal.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Drives a rig without authored clips: named parameters feed a small state
// machine, each state plays a procedural pose, and an IK pass lets the
// behaviours on the same object override bones for the frame.
//
// Every frame, after the per-frame updates and tweens and before the
// after-updates (AnimatorSystem), an enabled animator on an active object:
//   1. advances the current state's time by dt x speed and takes at most one
//      transition (transitions from any state first, then the current
//      state's, in order); triggers a firing transition tests are reset;
//   2. writes the pose: every humanoid bone found goes back to its bind pose,
//      then the state's pose and the legs-spread blend are added;
//   3. runs the IK pass: for each layer with ikPass on, OnAnimatorIK(layer) on
//      every enabled behaviour of its object; overrides set during the pass
//      (SetBoneLocalRotation, SetIK*) are applied when the pass ends and then
//      forgotten, so they last for that frame only.
// Steps 2 and 3 are skipped while a Ragdoll on the same object is limp.
//
// Bones are nodes below the animator's object: by default the nearest
// descendant named after the bone ("LeftUpperLeg"), or the relative path
// given in the template's "bones" map. The bind pose is the local placement
// of every descendant when the rig is first bound (first evaluation, first
// bone lookup, or Rebind).
//
// Template fields: "enabled", "speed", "applyRootMotion" (kept, unused),
// "parameters" [{"name", "type": float|int|bool|trigger, "default"}],
// "states" [{"name", "pose": none|idle|run|win|bounce, "length", "show",
// "hide", "transitions"}], "anyState" [transitions], "defaultState"
// (default: the first state), "layers" [{"name", "ikPass"}], "bones"
// {"LeftUpperLeg": "Hips/LeftUpperLeg", ...}, and the pose settings
// "spreadParameter", "spreadAngle", "idleBobHeight", "runBobHeight",
// "runSwingAngle", "winArmAngle", "winJumpHeight", "bounceScale".
// A transition: {"to", "conditions": [{"parameter", "mode":
// if|ifNot|greater|less|equals|notEqual, "threshold"}], "exitTime"
// (seconds), "canTransitionToSelf"}.
class Animator : public Behaviour {
  ENG_COMPONENT(Animator)
 public:
  Animator();

  // ---- parameters ----
  // Declares a parameter (or replaces one of the same name).
  void AddParameter(const std::string& name, AnimatorParameterType type);
  void AddParameter(AnimatorParameter p);
  bool HasParameter(const std::string& name) const;
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  // Reading or writing an undeclared parameter, or a bool through a number
  // setter, logs one warning per name and does nothing (reads give 0/false).
  // Floats and ints convert to each other; bools and triggers too.
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int v);
  int GetInteger(const std::string& name) const;
  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);

  // ---- state machine ----
  // The first state added is the default one unless SetDefaultState says otherwise.
  void AddState(AnimatorState s);
  void AddAnyStateTransition(AnimatorTransition t);
  void SetDefaultState(const std::string& name);
  const std::vector<AnimatorState>& states() const { return states_; }
  // "" when the animator has no states.
  const std::string& currentStateName() const;
  bool IsInState(const std::string& name) const { return !states_.empty() && currentStateName() == name; }
  float stateTime() const { return stateTime_; }  // seconds in the current state
  // Jumps to the state at once, from its start; an unknown name is a warning.
  void Play(const std::string& stateName);

  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  bool applyRootMotion() const { return applyRootMotion_; }
  void SetApplyRootMotion(bool v) { applyRootMotion_ = v; }

  // Puts the rig back in its bind pose, resets parameters to their defaults,
  // goes to the default state and binds the bones again (new nodes included).
  void Rebind();

  // ---- bones ----
  // The bone's node, or nullptr when the rig has none. Valid within the call.
  Transform* GetBoneTransform(HumanBone bone);
  // Where to find a bone, relative to the animator's object; takes effect
  // at the next Rebind (or the first binding).
  void SetBonePath(HumanBone bone, std::string path);
  // The bone's local rotation in the bind pose.
  std::optional<Quat> BindLocalRotation(HumanBone bone);

  // ---- layers and IK ----
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  void SetLayers(std::vector<AnimatorLayer> layers);
  int layerCount() const { return static_cast<int>(layers_.size()); }
  // True while OnAnimatorIK callbacks run.
  bool inIKPass() const { return inIKPass_; }
  // These only count during the IK pass (a warning, once, otherwise).
  void SetBoneLocalRotation(HumanBone bone, const Quat& localRotation);
  void SetIKPosition(AvatarIKGoal goal, const Vec3& worldPosition);
  void SetIKRotation(AvatarIKGoal goal, const Quat& worldRotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);  // 0..1
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);  // 0..1
  Vec3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
  Quat GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }

  AnimatorPoseSettings& poseSettings() { return pose_; }
  const AnimatorPoseSettings& poseSettings() const { return pose_; }

  // One animation update of dt game seconds (the system calls it every frame).
  void Evaluate(float dt);

  void Load(const nlohmann::json& fields, LoadContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Rest {
    Ref<GameObject> node;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
  };
  struct Goal {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
  };
  static int Index(AvatarIKGoal g) { return static_cast<int>(g); }

  AnimatorParameter* FindParameter(const std::string& name, bool warn) const;
  void WarnOnce(const std::string& key, const std::string& text) const;
  void Bind();
  void EnsureBound() {
    if (!bound_) Bind();
  }
  void EnterState(int index);
  int StateIndex(const std::string& name) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool TryTransitions(const std::vector<AnimatorTransition>& list, bool fromAny);
  void StepStateMachine(float dt);
  void WritePose();
  void RunIKPass();
  void ApplyIK();
  bool Limp() const;

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> anyState_;
  std::string defaultState_;
  int current_ = -1;
  float stateTime_ = 0;
  float speed_ = 1;
  bool applyRootMotion_ = false;
  AnimatorPoseSettings pose_;
  std::vector<AnimatorLayer> layers_;

  std::array<std::string, kHumanBoneCount> bonePaths_;  // "" = search by name
  bool bound_ = false;
  std::array<Rest, kHumanBoneCount> bones_;
  std::vector<Rest> bindPose_;  // every descendant
  Vec3 ownScale_{1};
  bool ownScaleTouched_ = false;

  bool inIKPass_ = false;
  std::vector<Ref<Behaviour>> ikTargets_;  // RunIKPass's list, kept between passes
  std::array<std::optional<Quat>, kHumanBoneCount> boneOverrides_;
  std::array<Goal, kAvatarIKGoalCount> goals_;
  mutable std::vector<std::string> warned_;
};

}  // namespace eng
