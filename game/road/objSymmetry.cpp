/*
 * Moves an object to its mirrored place by negating local x after rounding local z to a grid.
 */
#include "game/road/objSymmetry.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(objSymmetry);

void objSymmetry::Symmetry() {
  eng::Vec3 p = transform().localPosition();
  // A dist of 0 skips only the rounding. With 1.6, z 5 gives 3.125 and lands on 4.8.
  if (dist != 0) p.z = std::nearbyint(p.z / dist) * dist;  // halves to even
  p.x = -p.x;
  transform().SetLocalPosition(p);
}

void objSymmetry::Load(const nlohmann::json& fields, eng::LoadContext& ctx) {
  eng::fields::Read(fields, "dist", dist, &ctx);
}

}  // namespace tovrin
