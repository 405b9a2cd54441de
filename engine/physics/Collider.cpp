/*
 * Ties a collider's enabled state to its place in the physics system: OnEnable adds it, OnDisable
 * or the destructor takes it out.
 */
#include "engine/physics/Collider.h"

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

Collider::~Collider() {
  // slot_ is negative when not taking part. FindSystem, unlike GetSystem, does not create a system
  // during teardown.
  if (slot_ >= 0 && owner_)
    if (auto* s = owner_->world().FindSystem<PhysicsSystem>()) s->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool v) {
  if (isTrigger_ == v) return;
  isTrigger_ = v;
  Changed();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!owner_) return nullptr;
  // The search starts at the collider's own object; a disabled body is passed over and an
  // ancestor's may be used.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (auto* rb = ComponentCast<Rigidbody>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() { gameObject().world().GetSystem<PhysicsSystem>().AddCollider(*this); }

void Collider::OnDisable() {
  if (slot_ >= 0)
    if (auto* s = gameObject().world().FindSystem<PhysicsSystem>()) s->RemoveCollider(*this);
}

void Collider::LoadCommon(const nlohmann::json& f, LoadContext& ctx) {
  bool v = false;
  if (fields::Read(f, "isTrigger", v, &ctx)) SetIsTrigger(v);
  if (fields::Read(f, "enabled", v, &ctx)) SetEnabled(v);
}

}  // namespace eng
