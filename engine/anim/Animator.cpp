/*
 * Runs a state machine over named parameters and poses a rig with the result. Load fills
 * parameters, states, transitions and bone paths from JSON; game code then changes parameters
 * through the setters, and Evaluate steps the machine, writes the pose and runs the IK pass,
 * unless a ragdoll has the body. Transitions name their target, while current_ is an index into
 * states_. Entering a state shows and hides child nodes, which can run other code that comes back
 * into this animator, so the order of steps around EnterState matters.
 */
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

// On an unknown word out is left as it was and the caller does the warning. The match is exact, so
// "Float" is refused.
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

// False makes the caller drop the whole transition. A single bad condition is enough for that,
// because keeping the transition without it would let it fire more easily than the content asks.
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
      // A condition that gives no mode tests that its parameter is non-zero.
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
  // A negative exit time means there is none. Zero is a valid one: with no conditions, such a
  // transition fires on the first step that reaches it.
  if (t.conditions.empty() && t.exitTime < 0) {
    ctx.Warn("animator transition to \"" + t.to + "\" has neither conditions nor an exit time");
    return false;
  }
  return true;
}

// Bad entries are skipped and the good ones appended in file order. That order is the priority, as
// TryTransitions takes the first transition that passes.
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

// One default layer is there from the start, for animators whose data has no "layers" list.
Animator::Animator() { layers_.push_back(AnimatorLayer{}); }

// ---- warnings ----

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
  // Keys carry a prefix for the kind of problem (p: missing parameter, t: wrong type, s: missing
  // state, n: missing node), so a missing parameter and a missing state of the same name are both
  // reported. Without this check a bad name used every frame would flood the log.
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
  // The reset comes before the parameter is stored, on the replacing path too, so adding a known
  // name again discards its current value.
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

// Shared by the const getters and the setters, hence the const_cast. The pointer leads into
// parameters_, so do not hold it across an AddParameter.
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
  // Number types convert into each other: writing 2.9 to an Int parameter stores 2, and -2.9
  // stores -2.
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
  // Bool and Trigger parameters share boolValue, so this also accepts a trigger and arms or
  // disarms it.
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
  // The flag stays up until a transition that tests it fires or ResetTrigger is called, so setting
  // it twice counts once. On a Bool parameter it stays up even then, as transitions lower triggers
  // alone.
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
  // Replacing in place keeps the state's index, so current_ goes on meaning the same name.
  for (auto& q : states_)
    if (q.name == s.name) {
      q = std::move(s);
      return;
    }
  states_.push_back(std::move(s));
}

void Animator::AddAnyStateTransition(AnimatorTransition t) { anyState_.push_back(std::move(t)); }

// The name is looked up at the first step, so it may be set before the state is added. Once a
// state has been entered it no longer matters.
void Animator::SetDefaultState(const std::string& name) { defaultState_ = name; }

const std::string& Animator::currentStateName() const {
  // Static, because the function returns a reference and needs something to refer to when no state
  // is current.
  static const std::string none;
  return current_ >= 0 && current_ < static_cast<int>(states_.size()) ? states_[current_].name : none;
}

int Animator::StateIndex(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::EnterState(int index) {
  // Index and time change before any node is touched, so code run by the nodes already sees the
  // new state with its time at zero.
  current_ = index;
  stateTime_ = 0;
  if (!owner_ || index < 0) return;
  // Copies: showing a child may run its lifecycle, which may touch this animator.
  std::vector<std::string> show = states_[index].show, hide = states_[index].hide;
  // Turns false if a node's lifecycle destroys this animator; apply tests it before each path,
  // since transform() and warned_ would be gone.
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
  // Hiding goes first, so a node named in both lists ends up shown.
  apply(hide, false);
  apply(show, true);
}

void Animator::Play(const std::string& stateName) {
  int i = StateIndex(stateName);
  if (i < 0) {
    WarnOnce("s:" + stateName, "state \"" + stateName + "\" does not exist");
    return;
  }
  // Entered at once, whatever the transitions say. Playing the current state again restarts its
  // time and applies its show and hide lists anew.
  EnterState(i);
}

// Every condition has to hold. An empty list passes, which leaves the decision to the exit time; a
// condition on an unknown parameter fails.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (auto& c : t.conditions) {
    auto* p = FindParameter(c.parameter, true);
    if (!p) return false;
    // Bools and triggers count as 1 or 0, so the numeric modes work on them as well: "greater"
    // with threshold 0.5 is true for a set bool.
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
        // Ints are compared as ints and the threshold loses its fraction: 2.7 matches a value of
        // 2. Floats have to match exactly.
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

// Takes the first transition in the list that passes and returns true, or false if none does. One
// with a missing target is skipped, so later ones still get their chance.
bool Animator::TryTransitions(const std::vector<AnimatorTransition>& list, bool fromAny) {
  for (auto& t : list) {
    int target = StateIndex(t.to);
    if (target < 0) {
      WarnOnce("s:" + t.to, "transition to missing state \"" + t.to + "\"");
      continue;
    }
    // Any-state transitions are tested in every state, including their own target. Without this,
    // one whose condition stays true would enter the same state again each step. A state's own
    // transition back to itself is not held up here.
    if (fromAny && !t.canTransitionToSelf && target == current_) continue;
    if (t.conditions.empty() && t.exitTime < 0) continue;  // would fire every frame
    // The exit time is in the units of stateTime_, not a fraction of the state's length.
    if (t.exitTime >= 0 && stateTime_ < t.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    // Triggers are used up just when their transition fires, so one that arrives before the exit
    // time waits for it. They are lowered before EnterState so that a trigger set again by code
    // running there is kept.
    for (auto& c : t.conditions)
      if (auto* p = FindParameter(c.parameter, false); p && p->type == AnimatorParameterType::Trigger)
        p->boolValue = false;
    EnterState(target);  // may edit `list`: nothing of it is read after this
    return true;
  }
  return false;
}

void Animator::StepStateMachine(float dt) {
  if (states_.empty()) return;
  if (current_ < 0) {
    // The first state added stands in when no default is named or the named one is missing.
    int d = defaultState_.empty() ? 0 : StateIndex(defaultState_);
    if (d < 0) {
      WarnOnce("s:" + defaultState_, "default state \"" + defaultState_ + "\" does not exist");
      d = 0;
    }
    EnterState(d);
  }
  // This also counts in the step that entered the first state. At speed 2, an exit time of 1 is
  // reached after 0.5 of dt.
  stateTime_ += dt * speed_;
  // Entering a state may run lifecycles that edit the lists; TryTransitions
  // leaves its list the moment it enters one, so it may walk them in place.
  if (TryTransitions(anyState_, true)) return;
  // At most one transition is taken per step, and any-state ones go first. The index is checked
  // again because entering the first state above can run code that changes the machine.
  if (current_ < 0 || current_ >= static_cast<int>(states_.size())) return;
  TryTransitions(states_[current_].transitions, false);
}

bool Animator::Limp() const {
  if (!owner_) return false;
  // Looked up on every call, so a ragdoll added or switched on later is noticed at the next
  // Evaluate.
  auto* r = gameObject().GetComponent<Ragdoll>();
  return r && r->isRagdoll();
}

void Animator::Evaluate(float dt) {
  if (!owner_) return;
  Ref<Animator> self(this);
  EnsureBound();
  // The machine steps before the ragdoll test, so states, triggers and shown nodes keep up while
  // the body is limp.
  StepStateMachine(dt);
  if (!self) return;
  if (Limp()) {
    // Overrides are dropped, so that old ones do not take hold when the ragdoll lets go.
    boneOverrides_ = {};
    return;
  }
  // IK comes second because it adjusts the pose just written; the other way round, the pose would
  // overwrite it.
  WritePose();
  RunIKPass();
}

// ---- lifecycle ----

void Animator::OnEnable() { gameObject().world().GetSystem<AnimatorSystem>().Add(*this); }

void Animator::OnDisable() {
  // FindSystem can come back empty, and then there is no list left to leave.
  if (auto* s = gameObject().world().FindSystem<AnimatorSystem>()) s->Remove(*this);
}

void Animator::Load(const nlohmann::json& f, LoadContext& ctx) {
  // Reads start from the present value, so an absent field changes nothing.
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
        // The default has to fit the type as JSON writes it: a Float parameter takes 1 or 1.5, but
        // an Int one refuses 1.0, which is parsed as a floating-point number.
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
        // An unknown pose costs a warning, not the state, which keeps the pose it was constructed
        // with.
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
    // This warns without removing anything: TryTransitions passes over a missing target and
    // ConditionsHold fails on a missing parameter.
    if (StateIndex(t.to) < 0) ctx.Warn("animator transition to missing state \"" + t.to + "\"");
    for (auto& c : t.conditions)
      if (!HasParameter(c.parameter)) ctx.Warn("animator condition on missing parameter \"" + c.parameter + "\"");
  };
  // Checked after parameters and states have been read, so a transition may name a state further
  // down the file.
  for (auto& s : states_)
    for (auto& t : s.transitions) check(t);
  for (auto& t : anyState_) check(t);
  if (!defaultState_.empty() && StateIndex(defaultState_) < 0)
    ctx.Warn("animator default state \"" + defaultState_ + "\" does not exist");

  if (auto it = f.find("layers"); it != f.end()) {
    if (!it->is_array()) ctx.Warn("field \"layers\" should be a list");
    else {
      // Collected aside and then swapped in, so a list replaces the default layer instead of
      // adding to it. An empty list leaves no layers, and a field of the wrong type leaves the
      // present ones.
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
        // An unknown bone or a path that is not text loses that entry alone; the remaining bones
        // are still set.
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
  // Depends on the parameters read above. An empty name counts as no spread parameter and is not
  // reported.
  if (!pose_.spreadParameter.empty() && !HasParameter(pose_.spreadParameter))
    ctx.Warn("animator spread parameter \"" + pose_.spreadParameter + "\" is not declared");
}

}  // namespace eng
