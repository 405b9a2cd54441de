/*
 * Holds a body's settings and hands them to the physics system while the body takes part, which
 * slot_ >= 0 marks. Setters store the value first and push it afterwards, so one called earlier
 * just leaves it in the field. Velocities are read from and written to the system while the body
 * takes part, and the fields otherwise; a kinematic body reads zero and ignores writes.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {
ENG_REGISTER_COMPONENT(Rigidbody);

// FindSystem rather than GetSystem, with a null check: teardown must cope with a world that has no
// physics system.
Rigidbody::~Rigidbody() {
  if (slot_ >= 0 && owner_)
    if (auto* s = owner_->world().FindSystem<PhysicsSystem>()) s->RemoveBody(*this);
}

PhysicsSystem* Rigidbody::ActiveSystem() const {
  return slot_ >= 0 && owner_ ? owner_->world().FindSystem<PhysicsSystem>() : nullptr;
}

void Rigidbody::PushSettings() {
  if (auto* s = ActiveSystem()) s->ApplyBodySettings(*this);
}

// The early return matters: setting the same value again must not wipe the motion of a moving
// body.
void Rigidbody::SetIsKinematic(bool v) {
  if (isKinematic_ == v) return;
  isKinematic_ = v;
  velocity_ = angularVelocity_ = Vec3(0);
  PushSettings();
}

void Rigidbody::SetMass(float m) {
  // The floor keeps zero and negative masses out of the simulation.
  mass_ = std::max(m, 1e-4f);
  PushSettings();
}

void Rigidbody::SetUseGravity(bool v) {
  useGravity_ = v;
  PushSettings();
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::max(d, 0.0f);
  PushSettings();
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(d, 0.0f);
  PushSettings();
}

void Rigidbody::SetConstraints(int flags) {
  // Bits outside FreezeAll (126) are dropped: flags of 3 are stored as 2, FreezePositionX.
  constraints_ = flags & RigidbodyConstraints::FreezeAll;
  PushSettings();
}

Vec3 Rigidbody::velocity() const {
  if (isKinematic_) return Vec3(0);
  if (auto* s = ActiveSystem()) return s->BodyVelocity(*this);
  return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (isKinematic_) return;
  if (auto* s = ActiveSystem()) s->SetBodyVelocity(*this, v);
  else velocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
  if (isKinematic_) return Vec3(0);
  if (auto* s = ActiveSystem()) return s->BodyAngularVelocity(*this);
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (isKinematic_) return;
  if (auto* s = ActiveSystem()) s->SetBodyAngularVelocity(*this, w);
  else angularVelocity_ = w;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic_) return;
  // Unlike a velocity, a force has no field to wait in, so it is dropped while the body takes no
  // part.
  if (auto* s = ActiveSystem()) s->AddBodyForce(*this, force, static_cast<int>(mode));
}

void Rigidbody::OnEnable() { gameObject().world().GetSystem<PhysicsSystem>().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (slot_ >= 0)
    if (auto* s = gameObject().world().FindSystem<PhysicsSystem>()) s->RemoveBody(*this);
  velocity_ = angularVelocity_ = Vec3(0);
}

// Goes through the setters, so loaded values get the same limits as those set in code; a field
// that is not read keeps its value.
void Rigidbody::Load(const nlohmann::json& f, LoadContext& ctx) {
  bool b;
  float x;
  int i;
  if (fields::Read(f, "isKinematic", b, &ctx)) SetIsKinematic(b);
  if (fields::Read(f, "mass", x, &ctx)) SetMass(x);
  if (fields::Read(f, "useGravity", b, &ctx)) SetUseGravity(b);
  if (fields::Read(f, "drag", x, &ctx)) SetDrag(x);
  if (fields::Read(f, "angularDrag", x, &ctx)) SetAngularDrag(x);
  if (fields::Read(f, "constraints", i, &ctx)) SetConstraints(i);
  if (fields::Read(f, "enabled", b, &ctx)) SetEnabled(b);
}

}  // namespace eng
