/*
 * Rounds local z to a grid of step dist, leaving x and y alone; a dist of 0 does nothing.
 */
#include "game/road/objRank.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(objRank);

void objRank::Rank() {
  if (dist == 0) return;
  eng::Vec3 p = transform().localPosition();
  // With dist 2.5, z 6 gives 2.4, rounds to 2 and lands on 5.
  p.z = std::nearbyint(p.z / dist) * dist;  // halves to even
  transform().SetLocalPosition(p);
}

void objRank::Load(const nlohmann::json& fields, eng::LoadContext& ctx) { eng::fields::Read(fields, "dist", dist, &ctx); }

}  // namespace tovrin
