/*
 * Ties humanoid bones to scene nodes, records their rest placement, and rebuilds the pose from it
 * on each update before IK is applied. Bind fills bones_ and bindPose_; WritePose starts from
 * those stored values, so offsets don't pile up from frame to frame. RunIKPass lets the object's
 * behaviours fill boneOverrides_ and goals_, which ApplyIK then uses up. The pose has to be
 * written before the IK pass, since the solver bends the limbs from where the pose left them and a
 * later WritePose would overwrite its result.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

// The rig half of the animator: finding the bones, the bind pose, writing
// the procedural poses and the IK pass. The parameters and the state machine
// that pick the pose are in Animator.cpp.

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

int B(HumanBone b) { return static_cast<int>(b); }

// Nearest first (breadth first), so a rig's own bone wins over a namesake
// deeper down, such as one inside a held prop.
Transform* FindByName(const Transform& root, std::string_view name) {
  std::vector<const Transform*> level{&root}, next;
  while (!level.empty()) {
    next.clear();
    for (const Transform* t : level)
      for (int i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        if (c->gameObject().name() == name) return c;
        next.push_back(c);
      }
    level.swap(next);
  }
  return nullptr;
}

// Pulls the chain upper -> lower -> end so that the end sits on target: the
// middle joint bends until the chain spans the distance, then the upper bone
// turns the whole chain onto the target.
void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, const Vec3& target) {
  constexpr float eps = 1e-4f;
  Vec3 a = upper.position(), b = lower.position(), c = end.position();
  float lab = glm::length(b - a), lcb = glm::length(c - b);
  // A bone of no length has no direction to normalize. The check also keeps the lower bound of the
  // clamp below from passing the upper one.
  if (lab < eps || lcb < eps) return;
  // The reach is limited to what the two bones can span: with lengths 0.4 and 0.3 that is about
  // 0.1 to 0.7, so a target 1.0 away leaves the limb almost straight, pointing at it.
  float lat = std::clamp(glm::length(target - a), std::abs(lab - lcb) + eps, lab + lcb - eps);

  float cur = std::acos(std::clamp(glm::dot(glm::normalize(a - b), glm::normalize(c - b)), -1.0f, 1.0f));
  // Law of cosines for the angle at the middle joint: bones of length 1 spanning a distance of 1
  // give (1 + 1 - 1) / 2 = 0.5, or 60 degrees. The clamp keeps rounding from pushing acos out of
  // its domain.
  float want = std::acos(std::clamp((lab * lab + lcb * lcb - lat * lat) / (2 * lab * lcb), -1.0f, 1.0f));
  // Normal of the limb's own plane, so the joint keeps bending the way the pose already bends it.
  // A positive turn about it opens the joint.
  Vec3 axis = glm::cross(c - a, b - a);
  if (glm::length(axis) < eps) axis = upper.rotation() * Vec3(1, 0, 0);  // straight limb: bend like a knee
  axis = glm::normalize(axis);
  lower.SetRotation(glm::angleAxis(want - cur, axis) * lower.rotation());

  // The end is read again because turning the lower bone has just moved it.
  Vec3 from = end.position() - a, to = target - a;
  if (glm::length(from) < eps || glm::length(to) < eps) return;
  upper.SetRotation(glm::rotation(glm::normalize(from), glm::normalize(to)) * upper.rotation());
}

struct Chain {
  HumanBone upper, lower, end;
};
// Indexed by AvatarIKGoal, so the rows must keep that enum's order.
constexpr Chain kChains[kAvatarIKGoalCount] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};
}  // namespace

// ---- bones and poses ----

void Animator::SetBonePath(HumanBone bone, std::string path) {
  int i = B(bone);
  if (i >= 0 && i < kHumanBoneCount) bonePaths_[i] = std::move(path);
}

// Takes whatever placement the nodes have now as the rest pose, so the rig must not be posed at
// this point. bound_ is set even without an owner, which stops EnsureBound from trying again.
void Animator::Bind() {
  bound_ = true;
  bindPose_.clear();
  bones_ = {};
  if (!owner_) return;
  Transform& self = transform();
  // While a bounce is scaling the object, its current scale is not the rest scale, so the stored
  // one stays.
  if (!ownScaleTouched_) ownScale_ = self.localScale();
  std::vector<Transform*> stack;
  // Pushed in reverse so that siblings come off the stack in their own order.
  for (int i = self.childCount() - 1; i >= 0; --i) stack.push_back(self.GetChild(i));
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    bindPose_.push_back({Ref<GameObject>(&t->gameObject()), t->localPosition(), t->localRotation(), t->localScale()});
    for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
  }
  for (int i = 0; i < kHumanBoneCount; ++i) {
    const std::string& path = bonePaths_[i];
    Transform* t = path.empty() ? FindByName(self, HumanBoneName(static_cast<HumanBone>(i))) : self.Find(path);
    // A bone not found by name is skipped silently, since a rig need not have them all; only an
    // explicit path that leads nowhere is reported.
    if (!t) {
      if (!path.empty())
        WarnOnce("b:" + path, "bone " + std::string(HumanBoneName(static_cast<HumanBone>(i))) + " at \"" + path +
                                  "\" not found");
      continue;
    }
    bones_[i] = {Ref<GameObject>(&t->gameObject()), t->localPosition(), t->localRotation(), t->localScale()};
  }
}

Transform* Animator::GetBoneTransform(HumanBone bone) {
  int i = B(bone);
  if (i < 0 || i >= kHumanBoneCount) return nullptr;
  EnsureBound();
  GameObject* g = bones_[i].node.get();
  return g ? &g->transform() : nullptr;
}

// Gives the stored rest rotation, not the current one, so it is unaffected by the pose and usable
// inside the IK pass.
std::optional<Quat> Animator::BindLocalRotation(HumanBone bone) {
  int i = B(bone);
  if (i < 0 || i >= kHumanBoneCount) return std::nullopt;
  EnsureBound();
  if (!bones_[i].node) return std::nullopt;
  return bones_[i].rotation;
}

// The old nodes go back to rest before Bind runs; in the other order the current pose would be
// recorded as the new bind pose.
void Animator::Rebind() {
  if (bound_) {
    for (auto& r : bindPose_)
      if (GameObject* g = r.node.get()) {
        g->transform().SetLocalPosition(r.position);
        g->transform().SetLocalRotation(r.rotation);
        g->transform().SetLocalScale(r.scale);
      }
  }
  // Also has to precede Bind, which reads the object's scale afresh once ownScaleTouched_ is
  // false.
  if (ownScaleTouched_ && owner_) transform().SetLocalScale(ownScale_);
  ownScaleTouched_ = false;
  for (auto& p : parameters_) p.Reset();
  boneOverrides_ = {};
  goals_ = {};
  bound_ = false;
  Bind();
  current_ = -1;
  stateTime_ = 0;
  if (!states_.empty()) {
    // A negative index from the lookup becomes 0, the first state.
    int d = defaultState_.empty() ? 0 : std::max(0, StateIndex(defaultState_));
    EnterState(d);
  }
}

void Animator::WritePose() {
  if (!owner_) return;
  // Offsets are summed per bone first, so the spread and the pose can both turn the same upper
  // leg.
  std::array<Vec3, kHumanBoneCount> euler{};
  Vec3 hips(0);
  AnimatorPose pose = AnimatorPose::None;
  float len = 1;
  if (current_ >= 0 && current_ < static_cast<int>(states_.size())) {
    pose = states_[current_].pose;
    // The floor keeps the divisions by len below finite for a zero or negative length.
    len = std::max(states_[current_].length, 1e-3f);
  }
  const float t = stateTime_;

  if (!pose_.spreadParameter.empty()) {
    if (auto* p = FindParameter(pose_.spreadParameter, true)) {
      float v = p->type == AnimatorParameterType::Int ? static_cast<float>(p->intValue) : p->floatValue;
      // At 0.5 with a spreadAngle of 30, each leg turns 15 degrees outwards.
      float s = Clamp01(v) * pose_.spreadAngle;
      // A negative roll swings a hanging left leg out to -x, a positive one the right leg to +x.
      euler[B(HumanBone::LeftUpperLeg)].z -= s;
      euler[B(HumanBone::RightUpperLeg)].z += s;
    }
  }
  switch (pose) {
    case AnimatorPose::Idle:
      // Starts at 0, peaks at half the cycle and returns to 0, so the hips never sink below rest
      // with a positive height.
      hips.y += pose_.idleBobHeight * (0.5f - 0.5f * std::cos(2 * kPi * t / len));
      break;
    case AnimatorPose::Run: {
      // Each arm swings against the leg on its own side. A quarter into the cycle with an angle of
      // 30, the left leg is at +30 and the left arm at -30.
      float swing = pose_.runSwingAngle * std::sin(2 * kPi * t / len);
      euler[B(HumanBone::LeftUpperLeg)].x += swing;
      euler[B(HumanBone::RightUpperLeg)].x -= swing;
      euler[B(HumanBone::LeftUpperArm)].x -= swing;
      euler[B(HumanBone::RightUpperArm)].x += swing;
      // The absolute value gives two bobs per cycle, one for each leg's swing.
      hips.y += pose_.runBobHeight * std::abs(std::sin(2 * kPi * t / len));
      break;
    }
    case AnimatorPose::Win:
      euler[B(HumanBone::LeftUpperArm)].z -= pose_.winArmAngle;
      euler[B(HumanBone::RightUpperArm)].z += pose_.winArmAngle;
      // Half a sine wave per length, so one hop per cycle.
      hips.y += pose_.winJumpHeight * std::abs(std::sin(kPi * t / len));
      break;
    default:
      break;
  }

  if (pose == AnimatorPose::Bounce) {
    // Time is capped at the length, so the pulse plays once and then holds the rest scale. With
    // bounceScale 0.15 it peaks at 1.15 halfway through.
    float k = 1 + pose_.bounceScale * std::sin(kPi * std::min(t / len, 1.0f));
    transform().SetLocalScale(ownScale_ * k);
    ownScaleTouched_ = true;
  } else if (ownScaleTouched_) {
    // Written once, on the first pose after a bounce; after that the object's scale is left to
    // other code.
    transform().SetLocalScale(ownScale_);
    ownScaleTouched_ = false;
  }

  for (int i = 0; i < kHumanBoneCount; ++i) {
    GameObject* g = bones_[i].node.get();
    if (!g) continue;
    Transform& tr = g->transform();
    const Vec3& e = euler[i];
    // The offset multiplies from the left, so it turns the bone about its parent's axes rather
    // than its own. A zero offset writes the bind rotation exactly.
    tr.SetLocalRotation(e == Vec3(0) ? bones_[i].rotation : glm::normalize(Euler(e) * bones_[i].rotation));
    tr.SetLocalPosition(i == B(HumanBone::Hips) ? bones_[i].position + hips : bones_[i].position);
  }
}

// ---- IK ----

void Animator::SetLayers(std::vector<AnimatorLayer> layers) { layers_ = std::move(layers); }

void Animator::SetBoneLocalRotation(HumanBone bone, const Quat& localRotation) {
  int i = B(bone);
  if (i < 0 || i >= kHumanBoneCount) return;
  if (!inIKPass_) {
    WarnOnce("ik", "bone and IK overrides only count during the IK pass (OnAnimatorIK)");
    return;
  }
  // Only stored here; a later behaviour or layer that sets the same bone replaces it.
  boneOverrides_[i] = localRotation;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& worldPosition) {
  if (!inIKPass_) return WarnOnce("ik", "bone and IK overrides only count during the IK pass (OnAnimatorIK)");
  // Has no effect on the limb unless a position weight above 0 is set in the same pass.
  goals_[Index(goal)].position = worldPosition;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& worldRotation) {
  if (!inIKPass_) return WarnOnce("ik", "bone and IK overrides only count during the IK pass (OnAnimatorIK)");
  goals_[Index(goal)].rotation = worldRotation;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  if (!inIKPass_) return WarnOnce("ik", "bone and IK overrides only count during the IK pass (OnAnimatorIK)");
  goals_[Index(goal)].positionWeight = Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (!inIKPass_) return WarnOnce("ik", "bone and IK overrides only count during the IK pass (OnAnimatorIK)");
  goals_[Index(goal)].rotationWeight = Clamp01(weight);
}

void Animator::RunIKPass() {
  if (!owner_) return;
  bool any = false;
  for (const auto& layer : layers_) any = any || layer.ikPass;
  if (!any) {
    ApplyIK();
    return;
  }
  // Lets the loop below notice when a callback has destroyed this animator.
  Ref<Animator> self(this);
  // The list is kept between passes to save an allocation; a pass that runs
  // inside another (a callback evaluating this animator) makes its own.
  // It is written over in place: mostly the same behaviours as last time.
  std::vector<Ref<Behaviour>> targets = std::move(ikTargets_);
  size_t count = 0;
  // Collected before any callback runs, so callbacks may add or remove components without
  // upsetting this walk.
  for (const auto& c : gameObject().components())
    if (!c->IsDestroyRequested())
      if (auto* b = ComponentCast<Behaviour>(c.get()); b && b != this) {
        if (count == targets.size()) targets.emplace_back(b);
        else if (targets[count].get() != b) targets[count] = Ref<Behaviour>(b);
        ++count;
      }
  // Cuts entries left from a longer earlier list: five last time and three now drops the last two.
  targets.resize(count);
  inIKPass_ = true;
  for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer) {
    if (!layers_[layer].ikPass) continue;
    for (auto& r : targets) {
      Behaviour* b = r.get();
      // Checked right before each call, as an earlier callback may have disabled or destroyed this
      // behaviour.
      if (b && b->isActiveAndEnabled()) b->OnAnimatorIK(layer);
      // The animator is gone, so no member may be touched from here on.
      if (!self) return;
    }
  }
  inIKPass_ = false;
  ikTargets_ = std::move(targets);
  ApplyIK();
}

// Bone overrides go first, so the limb solver works from the joints they produce.
void Animator::ApplyIK() {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    if (!boneOverrides_[i]) continue;
    if (GameObject* g = bones_[i].node.get()) g->transform().SetLocalRotation(glm::normalize(*boneOverrides_[i]));
    boneOverrides_[i].reset();
  }
  for (int k = 0; k < kAvatarIKGoalCount; ++k) {
    Goal& goal = goals_[k];
    if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
    GameObject* u = bones_[B(kChains[k].upper)].node.get();
    GameObject* l = bones_[B(kChains[k].lower)].node.get();
    GameObject* e = bones_[B(kChains[k].end)].node.get();
    if (u && l && e) {
      if (goal.positionWeight > 0) {
        // The weight blends from the posed position: 0.25 moves the target a quarter of the way to
        // the goal.
        Vec3 target = glm::mix(e->transform().position(), goal.position, goal.positionWeight);
        SolveTwoBone(u->transform(), l->transform(), e->transform(), target);
      }
      // Comes after the position solve, which turns the whole chain and the end bone with it.
      if (goal.rotationWeight > 0)
        e->transform().SetRotation(glm::slerp(e->transform().rotation(), goal.rotation, goal.rotationWeight));
    }
    // Zeroed even when the chain is incomplete, so a goal has to be weighted again in every pass.
    goal.positionWeight = goal.rotationWeight = 0;
  }
}

}  // namespace eng
