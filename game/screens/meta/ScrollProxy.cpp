/*
 * Forwards the begin, move and end of a drag from the ScrollRect on the same object to three
 * replaceable callbacks, hooking itself up in Awake or on the first call to Scroll.
 */
#include "game/screens/meta/ScrollProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(ScrollProxy);

void ScrollProxy::Awake() { Hook(); }

eng::ScrollRect* ScrollProxy::Scroll() {
  if (!scrollRect) Hook();
  return scrollRect.get();
}

void ScrollProxy::Hook() {
  scrollRect = eng::Ref<eng::ScrollRect>(gameObject().GetComponent<eng::ScrollRect>());
  eng::ScrollRect* s = scrollRect.get();
  // Hook can run more than once, from Awake and from Scroll; this check stops a second set of
  // listeners on the same scroll area, which would report each drag twice.
  if (!s || hooked_ == s) return;
  hooked_ = eng::Ref<eng::ScrollRect>(s);
  // Removed again in OnDestroy, so a scroll area that outlives the proxy
  // never calls into it.
  beginId_ = s->onBeginDrag.AddListener([this](const eng::PointerEventData& d) {
    // The callback is looked up at drag time, so it may be set, replaced or left empty after
    // hooking.
    if (beginDragAction) beginDragAction(d.position);
  });
  dragId_ = s->onDrag.AddListener([this](const eng::PointerEventData& d) {
    if (dragAction) dragAction(d.position);
  });
  endId_ = s->onEndDrag.AddListener([this](const eng::PointerEventData& d) {
    if (endDragAction) endDragAction(d.position);
  });
}

void ScrollProxy::OnDestroy() {
  if (eng::ScrollRect* s = hooked_.get()) {
    s->onBeginDrag.RemoveListener(beginId_);
    s->onDrag.RemoveListener(dragId_);
    s->onEndDrag.RemoveListener(endId_);
  }
  hooked_.reset();
}

}  // namespace tovrin
