#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIEvent.h"

namespace eng {

// Pointer callbacks by event type. Each entry holds one type and a list of
// callbacks; every entry of the event's type runs. The trigger takes only the
// types it has an entry for, so an object with a trigger for presses alone
// still lets a drag reach a scroll area above it.
class EventTrigger : public Behaviour, public PointerHandler {
  ENG_COMPONENT(EventTrigger)
 public:
  struct Entry {
    PointerEventType eventID;
    UIEvent<const PointerEventData&> callback;
  };
  std::vector<Entry>& triggers() { return triggers_; }

  // Adds to the first entry of the type, creating it when there is none.
  int AddListener(PointerEventType type, std::function<void(const PointerEventData&)> f);
  // Removes the listener from every entry of the type.
  bool RemoveListener(PointerEventType type, int id);

  bool TakesPointerEvent(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

 private:
  std::vector<Entry> triggers_;
};

}  // namespace eng
