#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/player/TriggerState.h"

namespace eng {
class Collider;
class Transform;
}  // namespace eng

namespace tovrin {

// Relays the contacts of the colliders it sits over (the stick's wheel
// assembly) to one callback, with its own object's tag as the reporter name.
// Contacts from objects on the layer "Default" never start a report; stays
// are relayed from every layer.
class TriggerProxy : public eng::Behaviour {
  ENG_COMPONENT(TriggerProxy)
 public:
  using Action = std::function<void(TriggerState, const std::string&, eng::Transform*)>;

  Action triggerAction;

  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;
};

}  // namespace tovrin
