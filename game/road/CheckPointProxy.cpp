#include "game/road/CheckPointProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/Util.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(CheckPointProxy);

void CheckPointProxy::Awake() { effect = eng::Ref<eng::GameObject>(Util::GetChild(&gameObject(), "Effect")); }

void CheckPointProxy::OnEnable() {
  if (!effect) Awake();
  if (effect) effect->SetActive(false);
}

void CheckPointProxy::OnTriggerEnter(eng::Collider& other) {
  // The wheels' colliders may sit below the tagged wheel assembly that carries their body.
  bool wheel = other.gameObject().CompareTag("Wheel");
  if (!wheel)
    if (eng::Rigidbody* body = other.attachedRigidbody()) wheel = body->gameObject().CompareTag("Wheel");
  if (wheel && effect) effect->SetActive(true);
}

}  // namespace tovrin
