#pragma once
#include <functional>

#include "engine/core/Object.h"

namespace eng {
class Button;
}

namespace tovrin {

// One click handler on one button, removed again on Remove() or when this
// goes, so that a handler never outlives the object it calls into.
class ClickListener {
 public:
  ClickListener() = default;
  ~ClickListener() { Remove(); }
  ClickListener(const ClickListener&) = delete;
  ClickListener& operator=(const ClickListener&) = delete;

  // Replaces the handler held so far. Nothing for a missing button.
  void Set(eng::Button* button, std::function<void()> onClick);
  void Remove();
  bool Bound() const;

 private:
  eng::Ref<eng::Button> button_;
  int id_ = 0;
};

}  // namespace tovrin
