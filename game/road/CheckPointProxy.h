#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace tovrin {

// A check point: its child "Effect" is dark whenever the check point is
// shown and lights up when the stick's wheels pass through its trigger.
class CheckPointProxy : public eng::Behaviour {
  ENG_COMPONENT(CheckPointProxy)
 public:
  eng::Ref<eng::GameObject> effect;

  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace tovrin
