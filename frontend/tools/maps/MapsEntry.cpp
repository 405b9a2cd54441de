/*
 * Puts the map drawing behind C-linkage functions that turn exceptions into return values, so none
 * crosses the module's boundary. Rendering reports on the standard streams, a loss map through the
 * caller's struct. The release belongs after the last drawing.
 */
#include "frontend/tools/maps/MapsEntry.h"

#include <exception>
#include <iostream>

#include "frontend/tools/LevelTools.h"
#include "frontend/tools/maps/LevelMap.h"

// A null pointer and a caught exception both return 1.
extern "C" int tovrin_maps_render(const tovrin::LevelToolOptions* opt) {
  if (!opt) return 1;
  try {
    return tovrin::LevelRender(*opt, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "level render: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "level render: an unknown error stopped the drawing\n";
  }
  return 1;
}

extern "C" bool tovrin_maps_loss(tovrin::LossMap* map) {
  if (!map) return false;
  try {
    tovrin::LevelMap::Options mo;
    // The single mark goes on a map of the default size, with its legend.
    mo.marks.push_back({map->distance, map->label});
    tovrin::LevelMap::Placement placed;
    return tovrin::LevelMap::RenderLevel(map->resources, map->level, map->path, mo, placed, map->error);
  } catch (const std::exception& e) {
    map->error = "cannot draw level " + std::to_string(map->level) + ": " + e.what();
  } catch (...) {
    map->error = "cannot draw level " + std::to_string(map->level);
  }
  return false;
}

extern "C" void tovrin_maps_release() { tovrin::LevelMap::ReleaseFonts(); }
