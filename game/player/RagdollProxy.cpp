/*
 * Gathers the rigid bodies of a character model once and flips them, together with a ragdoll on
 * the same object, between kinematic and dynamic.
 */
#include "game/player/RagdollProxy.h"

#include "engine/anim/Ragdoll.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(RagdollProxy);

void RagdollProxy::Awake() {
  if (collected_) return;
  collected_ = true;
  for (auto* rb : gameObject().GetComponentsInChildren<eng::Rigidbody>(false)) rigList.emplace_back(rb);
}

// The two flags are opposites: a ragdoll state equal to value is the wrong one and gets switched.
void RagdollProxy::SetRig(bool value) {
  for (auto& r : rigList)
    if (eng::Rigidbody* rb = r.get()) rb->SetIsKinematic(value);
  // A rig without bodies falls through the engine's procedural ragdoll.
  if (auto* ragdoll = gameObject().GetComponent<eng::Ragdoll>(); ragdoll && ragdoll->isRagdoll() == value)
    ragdoll->SetRagdoll(!value);
}

}  // namespace tovrin
