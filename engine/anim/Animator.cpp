#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/Ragdoll.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {
ENG_REGISTER_COMPONENT(Animator);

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
  if (lab < eps || lcb < eps) return;
  float lat = std::clamp(glm::length(target - a), std::abs(lab - lcb) + eps, lab + lcb - eps);

  float cur = std::acos(std::clamp(glm::dot(glm::normalize(a - b), glm::normalize(c - b)), -1.0f, 1.0f));
  float want = std::acos(std::clamp((lab * lab + lcb * lcb - lat * lat) / (2 * lab * lcb), -1.0f, 1.0f));
  Vec3 axis = glm::cross(c - a, b - a);
  if (glm::length(axis) < eps) axis = upper.rotation() * Vec3(1, 0, 0);  // straight limb: bend like a knee
  axis = glm::normalize(axis);
  lower.SetRotation(glm::angleAxis(want - cur, axis) * lower.rotation());

  Vec3 from = end.position() - a, to = target - a;
  if (glm::length(from) < eps || glm::length(to) < eps) return;
  upper.SetRotation(glm::rotation(glm::normalize(from), glm::normalize(to)) * upper.rotation());
}

struct Chain {
  HumanBone upper, lower, end;
};
constexpr Chain kChains[kAvatarIKGoalCount] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};

bool ParseType(const std::string& s, AnimatorParameterType& out) {
  if (s == "float") out = AnimatorParameterType::Float;
  else if (s == "int") out = AnimatorParameterType::Int;
  else if (s == "bool") out = AnimatorParameterType::Bool;
  else if (s == "trigger") out = AnimatorParameterType::Trigger;
  else return false;
  return true;
}

bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
  if (s == "if") out = AnimatorConditionMode::If;
  else if (s == "ifNot") out = AnimatorConditionMode::IfNot;
  else if (s == "greater") out = AnimatorConditionMode::Greater;
  else if (s == "less") out = AnimatorConditionMode::Less;
  else if (s == "equals") out = AnimatorConditionMode::Equals;
  else if (s == "notEqual") out = AnimatorConditionMode::NotEqual;
  else return false;
  return true;
}

bool ReadTransition(const nlohmann::json& j, AnimatorTransition& t, LoadContext& ctx) {
  if (!j.is_object() || !fields::Read(j, "to", t.to, &ctx)) {
    ctx.Warn("animator transition without \"to\": " + j.dump());
    return false;
  }
  fields::Read(j, "exitTime", t.exitTime, &ctx);
  fields::Read(j, "canTransitionToSelf", t.canTransitionToSelf, &ctx);
  if (auto it = j.find("conditions"); it != j.end()) {
    if (!it->is_array()) {
      ctx.Warn("animator transition to \"" + t.to + "\": \"conditions\" should be a list");
      return false;
    }
    for (auto& c : *it) {
      AnimatorCondition cond;
      std::string mode = "if";
      if (!c.is_object() || !fields::Read(c, "parameter", cond.parameter, &ctx)) {
        ctx.Warn("animator condition without \"parameter\": " + c.dump());
        return false;
      }
      fields::Read(c, "mode", mode, &ctx);
      if (!ParseMode(mode, cond.mode)) {
        ctx.Warn("animator condition mode \"" + mode + "\" (if, ifNot, greater, less, equals or notEqual)");
        return false;
      }
      fields::Read(c, "threshold", cond.threshold, &ctx);
      t.conditions.push_back(std::move(cond));
    }
  }
  if (t.conditions.empty() && t.exitTime < 0) {
    ctx.Warn("animator transition to \"" + t.to + "\" has neither conditions nor an exit time");
    return false;
  }
  return true;
}

void ReadTransitions(const nlohmann::json& j, const char* key, std::vector<AnimatorTransition>& out,
                     LoadContext& ctx) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_array()) {
    ctx.Warn(std::string("field \"") + key + "\" should be a list of transitions");
    return;
  }
  for (auto& e : *it) {
    AnimatorTransition t;
    if (ReadTransition(e, t, ctx)) out.push_back(std::move(t));
  }
}
}  // namespace

Animator::Animator() { layers_.push_back(AnimatorLayer{}); }

// ---- warnings ----

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  log::Warning("Animator on \"" + (owner_ ? name() : std::string("?")) + "\": " + text);
}

// ---- parameters ----

void Animator::AddParameter(const std::string& name, AnimatorParameterType type) {
  AnimatorParameter p;
  p.name = name;
  p.type = type;
  AddParameter(std::move(p));
}

void Animator::AddParameter(AnimatorParameter p) {
  p.Reset();
  for (auto& q : parameters_)
    if (q.name == p.name) {
      q = std::move(p);
      return;
    }
  parameters_.push_back(std::move(p));
}

bool Animator::HasParameter(const std::string& name) const {
  return std::any_of(parameters_.begin(), parameters_.end(), [&](auto& p) { return p.name == name; });
}

AnimatorParameter* Animator::FindParameter(const std::string& name, bool warn) const {
  for (auto& p : parameters_)
    if (p.name == name) return const_cast<AnimatorParameter*>(&p);
  if (warn) WarnOnce("p:" + name, "parameter \"" + name + "\" does not exist");
  return nullptr;
}

static bool IsNumber(AnimatorParameterType t) {
  return t == AnimatorParameterType::Float || t == AnimatorParameterType::Int;
}

void Animator::SetFloat(const std::string& name, float v) {
  auto* p = FindParameter(name, true);
  if (!p) return;
  if (p->type == AnimatorParameterType::Float) p->floatValue = v;
  else if (p->type == AnimatorParameterType::Int) p->intValue = static_cast<int>(v);
  else WarnOnce("t:" + name, "parameter \"" + name + "\" is not a number");
}

float Animator::GetFloat(const std::string& name) const {
  auto* p = FindParameter(name, true);
  if (!p) return 0;
  if (p->type == AnimatorParameterType::Float) return p->floatValue;
  if (p->type == AnimatorParameterType::Int) return static_cast<float>(p->intValue);
  WarnOnce("t:" + name, "parameter \"" + name + "\" is not a number");
  return 0;
}

void Animator::SetInteger(const std::string& name, int v) {
  auto* p = FindParameter(name, true);
  if (!p) return;
  if (p->type == AnimatorParameterType::Int) p->intValue = v;
  else if (p->type == AnimatorParameterType::Float) p->floatValue = static_cast<float>(v);
  else WarnOnce("t:" + name, "parameter \"" + name + "\" is not a number");
}

int Animator::GetInteger(const std::string& name) const {
  auto* p = FindParameter(name, true);
  if (!p) return 0;
  if (p->type == AnimatorParameterType::Int) return p->intValue;
  if (p->type == AnimatorParameterType::Float) return static_cast<int>(p->floatValue);
  WarnOnce("t:" + name, "parameter \"" + name + "\" is not a number");
  return 0;
}

void Animator::SetBool(const std::string& name, bool v) {
  auto* p = FindParameter(name, true);
  if (!p) return;
  if (IsNumber(p->type)) WarnOnce("t:" + name, "parameter \"" + name + "\" is not a bool");
  else p->boolValue = v;
}

bool Animator::GetBool(const std::string& name) const {
  auto* p = FindParameter(name, true);
  if (!p) return false;
  if (IsNumber(p->type)) {
    WarnOnce("t:" + name, "parameter \"" + name + "\" is not a bool");
    return false;
  }
  return p->boolValue;
}

void Animator::SetTrigger(const std::string& name) {
  auto* p = FindParameter(name, true);
  if (!p) return;
  if (IsNumber(p->type)) WarnOnce("t:" + name, "parameter \"" + name + "\" is not a trigger");
  else p->boolValue = true;
}

void Animator::ResetTrigger(const std::string& name) {
  auto* p = FindParameter(name, true);
  if (!p) return;
  if (IsNumber(p->type)) WarnOnce("t:" + name, "parameter \"" + name + "\" is not a trigger");
  else p->boolValue = false;
}

// ---- state machine ----

void Animator::AddState(AnimatorState s) {
  for (auto& q : states_)
    if (q.name == s.name) {
      q = std::move(s);
      return;
    }
  states_.push_back(std::move(s));
}

void Animator::AddAnyStateTransition(AnimatorTransition t) { anyState_.push_back(std::move(t)); }

void Animator::SetDefaultState(const std::string& name) { defaultState_ = name; }

const std::string& Animator::currentStateName() const {
  static const std::string none;
  return current_ >= 0 && current_ < static_cast<int>(states_.size()) ? states_[current_].name : none;
}

int Animator::StateIndex(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::EnterState(int index) {
  current_ = index;
  stateTime_ = 0;
  if (!owner_ || index < 0) return;
  // Copies: showing a child may run its lifecycle, which may touch this animator.
  std::vector<std::string> show = states_[index].show, hide = states_[index].hide;
  Ref<Animator> self(this);
  auto apply = [&](const std::vector<std::string>& paths, bool active) {
    for (auto& path : paths) {
      if (!self) return;
      Transform* t = transform().Find(path);
      if (!t) {
        WarnOnce("n:" + path, "state node \"" + path + "\" not found");
        continue;
      }
      t->gameObject().SetActive(active);
    }
  };
  apply(hide, false);
  apply(show, true);
}

void Animator::Play(const std::string& stateName) {
  int i = StateIndex(stateName);
  if (i < 0) {
    WarnOnce("s:" + stateName, "state \"" + stateName + "\" does not exist");
    return;
  }
  EnterState(i);
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (auto& c : t.conditions) {
    auto* p = FindParameter(c.parameter, true);
    if (!p) return false;
    float v = p->type == AnimatorParameterType::Float ? p->floatValue
              : p->type == AnimatorParameterType::Int ? static_cast<float>(p->intValue)
                                                       : (p->boolValue ? 1.0f : 0.0f);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals:
        ok = p->type == AnimatorParameterType::Int ? p->intValue == static_cast<int>(c.threshold) : v == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = p->type == AnimatorParameterType::Int ? p->intValue != static_cast<int>(c.threshold) : v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::TryTransitions(const std::vector<AnimatorTransition>& list, bool fromAny) {
  for (auto& t : list) {
    int target = StateIndex(t.to);
    if (target < 0) {
      WarnOnce("s:" + t.to, "transition to missing state \"" + t.to + "\"");
      continue;
    }
    if (fromAny && !t.canTransitionToSelf && target == current_) continue;
    if (t.conditions.empty() && t.exitTime < 0) continue;  // would fire every frame
    if (t.exitTime >= 0 && stateTime_ < t.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    for (auto& c : t.conditions)
      if (auto* p = FindParameter(c.parameter, false); p && p->type == AnimatorParameterType::Trigger)
        p->boolValue = false;
    EnterState(target);
    return true;
  }
  return false;
}

void Animator::StepStateMachine(float dt) {
  if (states_.empty()) return;
  if (current_ < 0) {
    int d = defaultState_.empty() ? 0 : StateIndex(defaultState_);
    if (d < 0) {
      WarnOnce("s:" + defaultState_, "default state \"" + defaultState_ + "\" does not exist");
      d = 0;
    }
    EnterState(d);
  }
  stateTime_ += dt * speed_;
  // A copy: entering a state may run lifecycles that edit the lists.
  auto any = anyState_;
  if (TryTransitions(any, true)) return;
  if (current_ < 0 || current_ >= static_cast<int>(states_.size())) return;
  auto own = states_[current_].transitions;
  TryTransitions(own, false);
}

// ---- bones and poses ----

void Animator::SetBonePath(HumanBone bone, std::string path) {
  int i = B(bone);
  if (i >= 0 && i < kHumanBoneCount) bonePaths_[i] = std::move(path);
}

void Animator::Bind() {
  bound_ = true;
  bindPose_.clear();
  bones_ = {};
  if (!owner_) return;
  Transform& self = transform();
  if (!ownScaleTouched_) ownScale_ = self.localScale();
  std::vector<Transform*> stack;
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

std::optional<Quat> Animator::BindLocalRotation(HumanBone bone) {
  int i = B(bone);
  if (i < 0 || i >= kHumanBoneCount) return std::nullopt;
  EnsureBound();
  if (!bones_[i].node) return std::nullopt;
  return bones_[i].rotation;
}

void Animator::Rebind() {
  if (bound_) {
    for (auto& r : bindPose_)
      if (GameObject* g = r.node.get()) {
        g->transform().SetLocalPosition(r.position);
        g->transform().SetLocalRotation(r.rotation);
        g->transform().SetLocalScale(r.scale);
      }
  }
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
    int d = defaultState_.empty() ? 0 : std::max(0, StateIndex(defaultState_));
    EnterState(d);
  }
}

void Animator::WritePose() {
  if (!owner_) return;
  std::array<Vec3, kHumanBoneCount> euler{};
  Vec3 hips(0);
  AnimatorPose pose = AnimatorPose::None;
  float len = 1;
  if (current_ >= 0 && current_ < static_cast<int>(states_.size())) {
    pose = states_[current_].pose;
    len = std::max(states_[current_].length, 1e-3f);
  }
  const float t = stateTime_;

  if (!pose_.spreadParameter.empty()) {
    if (auto* p = FindParameter(pose_.spreadParameter, true)) {
      float v = p->type == AnimatorParameterType::Int ? static_cast<float>(p->intValue) : p->floatValue;
      float s = Clamp01(v) * pose_.spreadAngle;
      // A negative roll swings a hanging left leg out to -x, a positive one the right leg to +x.
      euler[B(HumanBone::LeftUpperLeg)].z -= s;
      euler[B(HumanBone::RightUpperLeg)].z += s;
    }
  }
  switch (pose) {
    case AnimatorPose::Idle:
      hips.y += pose_.idleBobHeight * (0.5f - 0.5f * std::cos(2 * kPi * t / len));
      break;
    case AnimatorPose::Run: {
      float swing = pose_.runSwingAngle * std::sin(2 * kPi * t / len);
      euler[B(HumanBone::LeftUpperLeg)].x += swing;
      euler[B(HumanBone::RightUpperLeg)].x -= swing;
      euler[B(HumanBone::LeftUpperArm)].x -= swing;
      euler[B(HumanBone::RightUpperArm)].x += swing;
      hips.y += pose_.runBobHeight * std::abs(std::sin(2 * kPi * t / len));
      break;
    }
    case AnimatorPose::Win:
      euler[B(HumanBone::LeftUpperArm)].z -= pose_.winArmAngle;
      euler[B(HumanBone::RightUpperArm)].z += pose_.winArmAngle;
      hips.y += pose_.winJumpHeight * std::abs(std::sin(kPi * t / len));
      break;
    default:
      break;
  }

  if (pose == AnimatorPose::Bounce) {
    float k = 1 + pose_.bounceScale * std::sin(kPi * std::min(t / len, 1.0f));
    transform().SetLocalScale(ownScale_ * k);
    ownScaleTouched_ = true;
  } else if (ownScaleTouched_) {
    transform().SetLocalScale(ownScale_);
    ownScaleTouched_ = false;
  }

  for (int i = 0; i < kHumanBoneCount; ++i) {
    GameObject* g = bones_[i].node.get();
    if (!g) continue;
    Transform& tr = g->transform();
    const Vec3& e = euler[i];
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
  boneOverrides_[i] = localRotation;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& worldPosition) {
  if (!inIKPass_) return WarnOnce("ik", "bone and IK overrides only count during the IK pass (OnAnimatorIK)");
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
  Ref<Animator> self(this);
  std::vector<Ref<Behaviour>> targets;
  for (Behaviour* b : gameObject().GetComponents<Behaviour>())
    if (b != this) targets.emplace_back(b);
  inIKPass_ = true;
  for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer) {
    if (!layers_[layer].ikPass) continue;
    for (auto& r : targets) {
      Behaviour* b = r.get();
      if (b && b->isActiveAndEnabled()) b->OnAnimatorIK(layer);
      if (!self) return;
    }
  }
  inIKPass_ = false;
  ApplyIK();
}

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
        Vec3 target = glm::mix(e->transform().position(), goal.position, goal.positionWeight);
        SolveTwoBone(u->transform(), l->transform(), e->transform(), target);
      }
      if (goal.rotationWeight > 0)
        e->transform().SetRotation(glm::slerp(e->transform().rotation(), goal.rotation, goal.rotationWeight));
    }
    goal.positionWeight = goal.rotationWeight = 0;
  }
}

bool Animator::Limp() const {
  if (!owner_) return false;
  auto* r = gameObject().GetComponent<Ragdoll>();
  return r && r->isRagdoll();
}

void Animator::Evaluate(float dt) {
  if (!owner_) return;
  Ref<Animator> self(this);
  EnsureBound();
  StepStateMachine(dt);
  if (!self) return;
  if (Limp()) {
    boneOverrides_ = {};
    return;
  }
  WritePose();
  RunIKPass();
}

// ---- lifecycle ----

void Animator::OnEnable() { gameObject().world().GetSystem<AnimatorSystem>().Add(*this); }

void Animator::OnDisable() {
  if (auto* s = gameObject().world().FindSystem<AnimatorSystem>()) s->Remove(*this);
}

void Animator::Load(const nlohmann::json& f, LoadContext& ctx) {
  bool en = enabled();
  if (fields::Read(f, "enabled", en, &ctx)) SetEnabled(en);
  fields::Read(f, "speed", speed_, &ctx);
  fields::Read(f, "applyRootMotion", applyRootMotion_, &ctx);

  if (auto it = f.find("parameters"); it != f.end()) {
    if (!it->is_array()) ctx.Warn("field \"parameters\" should be a list");
    else
      for (auto& pj : *it) {
        AnimatorParameter p;
        std::string type = "float";
        if (!pj.is_object() || !fields::Read(pj, "name", p.name, &ctx)) {
          ctx.Warn("animator parameter without \"name\": " + pj.dump());
          continue;
        }
        fields::Read(pj, "type", type, &ctx);
        if (!ParseType(type, p.type)) {
          ctx.Warn("animator parameter \"" + p.name + "\": type \"" + type + "\" (float, int, bool or trigger)");
          continue;
        }
        if (auto d = pj.find("default"); d != pj.end()) {
          if (d->is_boolean() && !IsNumber(p.type)) p.defaultBool = d->get<bool>();
          else if (d->is_number() && p.type == AnimatorParameterType::Float) p.defaultFloat = d->get<float>();
          else if (d->is_number_integer() && p.type == AnimatorParameterType::Int) p.defaultInt = d->get<int>();
          else ctx.Warn("animator parameter \"" + p.name + "\": default " + d->dump() + " does not fit its type");
        }
        AddParameter(std::move(p));
      }
  }

  if (auto it = f.find("states"); it != f.end()) {
    if (!it->is_array()) ctx.Warn("field \"states\" should be a list");
    else
      for (auto& sj : *it) {
        AnimatorState s;
        if (!sj.is_object() || !fields::Read(sj, "name", s.name, &ctx)) {
          ctx.Warn("animator state without \"name\": " + sj.dump());
          continue;
        }
        std::string pose;
        if (fields::Read(sj, "pose", pose, &ctx)) {
          if (auto p = ParseAnimatorPose(pose)) s.pose = *p;
          else ctx.Warn("animator state \"" + s.name + "\": pose \"" + pose + "\" (none, idle, run, win or bounce)");
        }
        fields::Read(sj, "length", s.length, &ctx);
        fields::Read(sj, "show", s.show, &ctx);
        fields::Read(sj, "hide", s.hide, &ctx);
        ReadTransitions(sj, "transitions", s.transitions, ctx);
        AddState(std::move(s));
      }
  }
  ReadTransitions(f, "anyState", anyState_, ctx);
  fields::Read(f, "defaultState", defaultState_, &ctx);

  // Content mistakes show up at load, not as a rig that silently never moves.
  auto check = [&](const AnimatorTransition& t) {
    if (StateIndex(t.to) < 0) ctx.Warn("animator transition to missing state \"" + t.to + "\"");
    for (auto& c : t.conditions)
      if (!HasParameter(c.parameter)) ctx.Warn("animator condition on missing parameter \"" + c.parameter + "\"");
  };
  for (auto& s : states_)
    for (auto& t : s.transitions) check(t);
  for (auto& t : anyState_) check(t);
  if (!defaultState_.empty() && StateIndex(defaultState_) < 0)
    ctx.Warn("animator default state \"" + defaultState_ + "\" does not exist");

  if (auto it = f.find("layers"); it != f.end()) {
    if (!it->is_array()) ctx.Warn("field \"layers\" should be a list");
    else {
      std::vector<AnimatorLayer> layers;
      for (auto& lj : *it) {
        AnimatorLayer l;
        if (!lj.is_object()) {
          ctx.Warn("animator layer should be an object: " + lj.dump());
          continue;
        }
        fields::Read(lj, "name", l.name, &ctx);
        fields::Read(lj, "ikPass", l.ikPass, &ctx);
        layers.push_back(std::move(l));
      }
      layers_ = std::move(layers);
    }
  }

  if (auto it = f.find("bones"); it != f.end()) {
    if (!it->is_object()) ctx.Warn("field \"bones\" should map bone names to paths");
    else
      for (auto& [k, v] : it->items()) {
        auto bone = ParseHumanBone(k);
        if (!bone || !v.is_string()) {
          ctx.Warn("animator bone \"" + k + "\": " + (bone ? "path should be a text" : "no such bone"));
          continue;
        }
        SetBonePath(*bone, v.get<std::string>());
      }
  }

  fields::Read(f, "spreadParameter", pose_.spreadParameter, &ctx);
  fields::Read(f, "spreadAngle", pose_.spreadAngle, &ctx);
  fields::Read(f, "idleBobHeight", pose_.idleBobHeight, &ctx);
  fields::Read(f, "runBobHeight", pose_.runBobHeight, &ctx);
  fields::Read(f, "runSwingAngle", pose_.runSwingAngle, &ctx);
  fields::Read(f, "winArmAngle", pose_.winArmAngle, &ctx);
  fields::Read(f, "winJumpHeight", pose_.winJumpHeight, &ctx);
  fields::Read(f, "bounceScale", pose_.bounceScale, &ctx);
  if (!pose_.spreadParameter.empty() && !HasParameter(pose_.spreadParameter))
    ctx.Warn("animator spread parameter \"" + pose_.spreadParameter + "\" is not declared");
}

}  // namespace eng
