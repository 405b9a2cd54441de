#pragma once
#include "engine/ui/PointerEventData.h"

namespace eng {

// Mixed into a component that takes pointer events. An event goes to the
// nearest object, from the topmost hit upward, that has a live (enabled)
// component taking that type; every such component of that object gets it.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool TakesPointerEvent(PointerEventType type) const = 0;
  virtual void OnPointerEvent(PointerEventType type, PointerEventData& data) = 0;
};

}  // namespace eng
