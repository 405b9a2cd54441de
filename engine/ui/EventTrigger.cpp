/*
 * Stores callbacks in entries by pointer event type and runs those that match. triggers() lets
 * callers add several entries of one type, so dispatch and removal visit them all.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/assets/ComponentRegistry.h"

namespace eng {
ENG_REGISTER_COMPONENT(EventTrigger);

int EventTrigger::AddListener(PointerEventType type, std::function<void(const PointerEventData&)> f) {
  for (auto& e : triggers_)
    if (e.eventID == type) return e.callback.AddListener(std::move(f));
  triggers_.push_back(Entry{type, {}});
  return triggers_.back().callback.AddListener(std::move(f));
}

bool EventTrigger::RemoveListener(PointerEventType type, int id) {
  bool any = false;
  // The loop goes on after a hit, so an id found in two entries is removed from both.
  for (auto& e : triggers_)
    if (e.eventID == type) any |= e.callback.RemoveListener(id);
  return any;
}

// An entry counts even when its listeners are gone, since RemoveListener leaves the entry itself
// in place.
bool EventTrigger::TakesPointerEvent(PointerEventType type) const {
  for (auto& e : triggers_)
    if (e.eventID == type) return true;
  return false;
}

void EventTrigger::OnPointerEvent(PointerEventType type, PointerEventData& data) {
  Ref<EventTrigger> self(this);
  // By index: a callback may add entries (or destroy this trigger).
  for (size_t i = 0; self && i < triggers_.size(); ++i)
    if (triggers_[i].eventID == type) triggers_[i].callback.Invoke(data);
}

}  // namespace eng
