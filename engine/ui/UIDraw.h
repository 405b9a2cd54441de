#pragma once
#include <vector>

#include "engine/ui/UIDrawItem.h"

namespace eng {

class World;
class Graphic;

// The UI as the renderer and the pointer see it.
class UIDraw {
 public:
  struct Entry {
    Graphic* graphic;  // valid within the call that returned it
    float alpha;       // product of the CanvasGroups above
    bool hittable;     // a raycast target not under a group that lets the pointer through
    int sortingOrder;
  };
  // Every active, enabled graphic under an active canvas, back to front.
  static std::vector<Entry> Ordered(World& world);
  // Lays the UI out for the current screen, then lists what to draw.
  static std::vector<UIDrawItem> Collect(World& world);
  static UIDrawItem ItemFor(const Entry& e);
};

}  // namespace eng
