#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace eng {

enum class PointerEventType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// What a pointer event tells its handler. Positions in screen pixels,
// origin bottom-left, as eng::Input reports them.
struct PointerEventData {
  Vec2 position{0, 0};
  Vec2 delta{0, 0};  // since the previous pointer event of this press
  Vec2 pressPosition{0, 0};
  bool dragging = false;
  Ref<GameObject> pointerPress;  // took the press (receives up and click)
  Ref<GameObject> pointerDrag;   // takes the drag
  Ref<GameObject> hovered;       // topmost UI object under the pointer now
};

}  // namespace eng
