#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace tovrin {

// The finish: every time it is shown, the coins under its child "coin" are all back.
class FinalProxy : public eng::Behaviour {
  ENG_COMPONENT(FinalProxy)
 public:
  std::vector<eng::Ref<eng::GameObject>> coinList;

  void Awake() override;
  void OnEnable() override;

 private:
  bool looked_ = false;
};

}  // namespace tovrin
