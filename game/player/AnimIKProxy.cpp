#include "game/player/AnimIKProxy.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(AnimIKProxy);

void AnimIKProxy::AddAction(const void* key, Callback callback) {
  if (!callback || HasAction(key)) return;
  action.push_back({key, std::move(callback)});
  ++version_;
}

void AnimIKProxy::RemoveAction(const void* key) {
  auto it = std::find_if(action.begin(), action.end(), [key](const Entry& e) { return e.key == key; });
  if (it != action.end()) action.erase(it);
  ++version_;
}

bool AnimIKProxy::HasAction(const void* key) const {
  return std::any_of(action.begin(), action.end(), [key](const Entry& e) { return e.key == key; });
}

void AnimIKProxy::OnEnable() {
  AddAction(this, [this](int layer) { IK(layer); });
}

void AnimIKProxy::OnDisable() { RemoveAction(this); }

void AnimIKProxy::OnAnimatorIK(int layerIndex) {
  if (!isActiveAndEnabled()) return;
  // A callback may add or remove callbacks; this pass runs the ones present
  // now. The copy it walks is made once per change of the list.
  if (!pass_ || passVersion_ != version_) {
    pass_ = std::make_shared<const std::vector<Entry>>(action);
    passVersion_ = version_;
  }
  std::shared_ptr<const std::vector<Entry>> pass = pass_;
  for (auto& e : *pass) e.fn(layerIndex);
}

}  // namespace tovrin
