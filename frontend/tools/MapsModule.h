#pragma once
#include <string>

namespace tovrin {

struct LevelToolOptions;
struct LossMap;

// The level maps are drawn by a module of their own, tovrin-maps.so beside
// the program (with cairo and its font and image libraries), loaded only by
// the commands that draw.
class MapsModule {
 public:
  // `tovrin level render`; 1 with one line when the module cannot be loaded.
  static int Render(const LevelToolOptions& opt);
  // One lost level's map; false with map.error set when it cannot be drawn.
  static bool DrawLoss(LossMap& map);
  // Lets go of the drawer's font caches, when it was loaded at all.
  static void Release();
};

}  // namespace tovrin
