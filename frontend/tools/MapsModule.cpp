/*
 * Bridges the level tools to a drawing module reached at run time. Each call asks ProgramModule
 * for a named entry, casts it to its function type and passes a pointer to the caller's own
 * struct, so both sides must agree on its layout.
 */
#include "frontend/tools/MapsModule.h"

#include <iostream>

#include "frontend/headless/ProgramModule.h"
#include "frontend/tools/maps/MapsEntry.h"

namespace tovrin {

int MapsModule::Render(const LevelToolOptions& opt) {
  std::string why;
  auto* f = reinterpret_cast<MapsRenderEntry>(ProgramModule::Entry(kMapsModuleName, kMapsRenderEntry, why));
  if (!f) {
    std::cerr << "level render: the map drawer cannot be loaded (" << why << ")\n";
    return 1;
  }
  return f(&opt);
}

bool MapsModule::DrawLoss(LossMap& map) {
  std::string why;
  auto* f = reinterpret_cast<MapsLossEntry>(ProgramModule::Entry(kMapsModuleName, kMapsLossEntry, why));
  if (!f) {
    map.error = "the map drawer cannot be loaded (" + why + ")";
    return false;
  }
  return f(&map);
}

void MapsModule::Release() {
  // Checked first, so that cleaning up does not load the module.
  if (!ProgramModule::Loaded(kMapsModuleName)) return;
  std::string why;
  if (auto* f = reinterpret_cast<MapsReleaseEntry>(ProgramModule::Entry(kMapsModuleName, kMapsReleaseEntry, why))) f();
}

}  // namespace tovrin
