/*
 * Looks up the object, transform and body of the hit collider afresh on each call, giving null
 * once the collider is gone.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"

namespace eng {

GameObject* RaycastHit::gameObject() const {
  Collider* c = collider.get();
  return c ? &c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace eng
