#pragma once
#include <vector>

#include "engine/ui/UIDrawItem.h"

namespace eng {

class World;
class Graphic;
class Canvas;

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

  // What one canvas draws by itself: a root canvas, or a nested one with
  // overrideSorting (its own subtree minus nested canvases that sort on their
  // own). A renderer that puts more than graphics into a canvas (meshes)
  // draws them between its layer and the next.
  struct Layer {
    Canvas* canvas;  // valid within the call that returned it
    std::vector<UIDrawItem> items;  // back to front
  };
  // As Collect, split by canvas, in draw order; a canvas with no graphics still has its layer.
  static std::vector<Layer> CollectLayers(World& world);
};

}  // namespace eng
