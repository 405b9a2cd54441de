#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace tovrin {

// Sits next to a character's animator and hands every IK pass of it (one
// call per animator layer with IK switched on) to the callbacks added here.
// While enabled it keeps its own do-nothing handler in the list, so the list
// is never empty and invoking it is always safe.
class AnimIKProxy : public eng::Behaviour {
  ENG_COMPONENT(AnimIKProxy)
 public:
  using Callback = std::function<void(int)>;

  // Callbacks are identified by a key of the caller's choosing; adding the
  // same key twice keeps one entry.
  void AddAction(const void* key, Callback callback);
  void RemoveAction(const void* key);
  bool HasAction(const void* key) const;
  // Whether any callback is registered (its own one included).
  bool HasActions() const { return !action.empty(); }
  int ActionCount() const { return static_cast<int>(action.size()); }

  void Init() {}
  void IK(int layerIndex) {}

  void OnEnable() override;
  void OnDisable() override;
  void OnAnimatorIK(int layerIndex) override;

 private:
  struct Entry {
    const void* key;
    Callback fn;
  };
  std::vector<Entry> action;
  // The list as it stood at its last change, for the passes to walk.
  std::shared_ptr<const std::vector<Entry>> pass_;
  uint64_t version_ = 1, passVersion_ = 0;
};

}  // namespace tovrin
