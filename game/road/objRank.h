#pragma once
#include "engine/core/Component.h"

namespace tovrin {

// Authoring: snaps the object's local z to the nearest multiple of dist.
class objRank : public eng::Behaviour {
  ENG_COMPONENT(objRank)
 public:
  float dist = 2.5f;
  void Rank();
  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;
};

}  // namespace tovrin
