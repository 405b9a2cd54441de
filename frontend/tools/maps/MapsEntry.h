#pragma once
#include <string>

// The map drawer's entry points, found by name once its module is loaded;
// the program and the module are built together, so they share these types.
namespace tovrin {

struct LevelToolOptions;

// A lost level's map with the spot where the rider fell marked.
struct LossMap {
  std::string resources;
  int level = 0;
  std::string path;  // the PNG to write
  float distance = 0;
  std::string label;
  std::string error;  // set when the map could not be written
};

inline constexpr const char* kMapsModuleName = "tovrin-maps.so";
inline constexpr const char* kMapsRenderEntry = "tovrin_maps_render";
inline constexpr const char* kMapsLossEntry = "tovrin_maps_loss";
inline constexpr const char* kMapsReleaseEntry = "tovrin_maps_release";
using MapsRenderEntry = int (*)(const LevelToolOptions*);
using MapsLossEntry = bool (*)(LossMap*);
using MapsReleaseEntry = void (*)();

}  // namespace tovrin

extern "C" {
// `tovrin level render`.
int tovrin_maps_render(const tovrin::LevelToolOptions* opt);
// Writes one lost level's map; false with map->error set when it cannot.
bool tovrin_maps_loss(tovrin::LossMap* map);
// Lets go of the font caches once every map is drawn.
void tovrin_maps_release();
}
