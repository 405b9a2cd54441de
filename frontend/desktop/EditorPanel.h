#pragma once
#include <string>
#include <vector>

#include "frontend/desktop/Overlay.h"

namespace tovrin {

// The level editor's panel of keys: a band along the top of the window with
// one line of text each, and a marker where the cursor stands on the road.
// Draws only; it never takes the pointer.
class EditorPanel : public Overlay {
 public:
  bool visible() const override { return true; }
  void Build(int w, int h, std::vector<eng::UIDrawItem>& out) override;

  std::vector<std::string> lines;
  bool hasCursor = false;
  eng::Vec2 cursor{0, 0};  // pixels, origin bottom-left
};

}  // namespace tovrin
