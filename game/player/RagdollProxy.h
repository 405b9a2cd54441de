#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Rigidbody;
}

namespace tovrin {

// Switches a character model between animation-driven bones (kinematic
// bodies) and a ragdoll (dynamic bodies). The bodies are gathered once, when
// the component is created: those on its object and its active descendants.
// An eng::Ragdoll on the same object is switched along with them, so a rig
// built without bodies still goes limp.
class RagdollProxy : public eng::Behaviour {
  ENG_COMPONENT(RagdollProxy)
 public:
  std::vector<eng::Ref<eng::Rigidbody>> rigList;

  // true: the animation drives the bones; false: the physics takes them.
  void SetRig(bool value);

  void Awake() override;

 private:
  bool collected_ = false;
};

}  // namespace tovrin
