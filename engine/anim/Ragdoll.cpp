/*
 * Makes a rig go limp and stands it up again, either by handing its rigid bodies to the physics
 * engine or by integrating a toppling angle here. SetRagdoll chooses when switching on and keeps
 * the choice in physics_, which Step and the switch back both consult. In the procedural case
 * Update drives Step, which turns the body away from the saved standRotation_ and eases the bones
 * towards rest.
 */
#include "engine/anim/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include "engine/physics/Rigidbody.h"

namespace eng {
ENG_REGISTER_COMPONENT(Ragdoll);

namespace {
constexpr float kGravity = 9.81f;
constexpr float kKick = 20;         // degrees per second: a rod standing dead upright never starts to fall
constexpr float kRelaxRate = 6;     // 1/s: how fast limp bones settle
constexpr float kHeadDrop = 25;     // degrees the head sags forward
}  // namespace

bool Ragdoll::SwitchBodies(bool kinematic) {
  auto bodies = gameObject().GetComponentsInChildren<Rigidbody>(false);
  for (Rigidbody* b : bodies) b->SetIsKinematic(kinematic);
  return !bodies.empty();
}

void Ragdoll::SetRagdoll(bool on) {
  // Ignoring a repeated "on" keeps standRotation_ from being overwritten with a rotation that is
  // already tipped.
  if (on == on_ || !owner_) return;
  on_ = on;
  if (on) {
    physics_ = SwitchBodies(false);
    if (!physics_) {
      standRotation_ = transform().localRotation();
      angle_ = 0;
      angularSpeed_ = kKick;
    }
    return;
  }
  if (physics_) {
    SwitchBodies(true);
  } else {
    transform().SetLocalRotation(standRotation_);
  }
  physics_ = false;
  angle_ = angularSpeed_ = 0;
}

void Ragdoll::Step(float dt) {
  if (!on_ || physics_ || dt <= 0 || !owner_) return;
  // A rod of this height pivoting on its foot: angular acceleration 3g/(2h) sin(angle).
  float alpha = 1.5f * kGravity / std::max(height_, 0.1f) * std::sin(angle_ * kDeg2Rad) * kRad2Deg;
  // With height 1.8 at 30 degrees, alpha is 1.5 x 9.81 / 1.8 x 0.5, about 4.09 rad/s² or 234
  // degrees/s². At angle 0 it is zero, so only kKick starts the fall.
  angularSpeed_ += alpha * dt;
  angle_ += angularSpeed_ * dt;
  if (angle_ >= maxAngle_) {
    angle_ = maxAngle_;
    angularSpeed_ = 0;
  }
  Vec3 axis = glm::length(tipAxis_) > 1e-6f ? tipAxis_ : Vec3(1, 0, 0);
  // Built from the standing rotation each time, so rounding errors don't pile up.
  transform().SetLocalRotation(glm::normalize(standRotation_ * AngleAxis(angle_, axis)));

  auto* anim = gameObject().GetComponent<Animator>();
  if (!anim) return;
  // The exponential makes the settling independent of frame rate: dt = 1/60 closes about 9.5% of
  // the gap.
  float k = 1 - std::exp(-kRelaxRate * dt);
  for (int i = 0; i < kHumanBoneCount; ++i) {
    auto bone = static_cast<HumanBone>(i);
    Transform* t = anim->GetBoneTransform(bone);
    auto rest = anim->BindLocalRotation(bone);
    if (!t || !rest) continue;
    Quat target = bone == HumanBone::Head ? *rest * Euler(kHeadDrop, 0, 0) : *rest;
    t->SetLocalRotation(glm::normalize(glm::slerp(t->localRotation(), target, k)));
  }
}

void Ragdoll::Update() { Step(Time::deltaTime()); }

void Ragdoll::Load(const nlohmann::json& f, LoadContext& ctx) {
  bool en = enabled();
  if (fields::Read(f, "enabled", en, &ctx)) SetEnabled(en);
  if (fields::Read(f, "tipAxis", tipAxis_, &ctx) && glm::length(tipAxis_) < 1e-6f) {
    ctx.Warn("ragdoll \"tipAxis\" must not be zero; falling forward");
    tipAxis_ = Vec3(1, 0, 0);
  }
  fields::Read(f, "height", height_, &ctx);
  fields::Read(f, "maxAngle", maxAngle_, &ctx);
}

}  // namespace eng
