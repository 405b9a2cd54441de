/*
 * Keeps the id that AddListener returns, so Remove can unhook exactly that handler.
 */
#include "game/screens/play/ClickListener.h"

#include "engine/ui/Button.h"

namespace tovrin {

void ClickListener::Set(eng::Button* button, std::function<void()> onClick) {
  Remove();
  if (!button || !onClick) return;
  button_ = eng::Ref<eng::Button>(button);
  id_ = button->onClick.AddListener(std::move(onClick));
}

// A repeated call changes nothing, since button and id are cleared here.
void ClickListener::Remove() {
  if (eng::Button* b = button_.get(); b && id_) b->onClick.RemoveListener(id_);
  button_.reset();
  id_ = 0;
}

bool ClickListener::Bound() const { return id_ != 0 && button_; }

}  // namespace tovrin
