#pragma once
#include "engine/core/Component.h"

namespace tovrin {

// Authoring: snaps local z to a multiple of dist and mirrors the object across the centre line.
class objSymmetry : public eng::Behaviour {
  ENG_COMPONENT(objSymmetry)
 public:
  float dist = 1.6f;
  void Symmetry();
  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;
};

}  // namespace tovrin
