/*
 * Turns physics trigger events into calls of triggerAction, passing the kind, this object's tag
 * and the touched transform; without a callback, events are dropped.
 */
#include "game/player/TriggerProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(TriggerProxy);

void TriggerProxy::OnTriggerEnter(eng::Collider& other) {
  if (!triggerAction) return;
  if (eng::Layers::LayerToName(other.gameObject().layer()) == "Default") return;
  // The player compares this tag with "Wheel" to pick its contact rules.
  const std::string reporter = gameObject().tag();
  triggerAction(TriggerState::Enter, reporter, &other.transform());
}

void TriggerProxy::OnTriggerStay(eng::Collider& other) {
  if (!triggerAction) return;
  const std::string reporter = gameObject().tag();
  triggerAction(TriggerState::Stay, reporter, &other.transform());
}

}  // namespace tovrin
