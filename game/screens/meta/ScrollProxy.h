#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class ScrollRect;
}

namespace tovrin {

// Passes the drags of a scroll area on to whoever wants them, with the
// pointer's screen position.
class ScrollProxy : public eng::Behaviour {
  ENG_COMPONENT(ScrollProxy)
 public:
  using DragAction = std::function<void(eng::Vec2)>;

  eng::Ref<eng::ScrollRect> scrollRect;
  DragAction beginDragAction;
  DragAction dragAction;
  DragAction endDragAction;

  // The scroll area on this object (found on first need).
  eng::ScrollRect* Scroll();

  void Awake() override;
  void OnDestroy() override;

 private:
  void Hook();
  eng::Ref<eng::ScrollRect> hooked_;
  int beginId_ = 0, dragId_ = 0, endId_ = 0;
};

}  // namespace tovrin
