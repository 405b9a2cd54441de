#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace eng {

// A list of listeners, removable by the id AddListener returned. Listeners
// added during Invoke wait for the next one; removed ones are skipped at once.
// A listener may remove itself, or destroy the object holding the event.
template <class... Args>
class UIEvent {
 public:
  UIEvent() = default;
  UIEvent(const UIEvent&) = delete;
  UIEvent& operator=(const UIEvent&) = delete;
  UIEvent(UIEvent&&) = default;
  UIEvent& operator=(UIEvent&&) = default;
  ~UIEvent() { RemoveAllListeners(); }

  int AddListener(std::function<void(Args...)> f) {
    int id = next_++;
    list_.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(f)), std::make_shared<bool>(false)});
    return id;
  }
  bool RemoveListener(int id) {
    for (auto it = list_.begin(); it != list_.end(); ++it)
      if (it->id == id) {
        *it->removed = true;
        list_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() {
    for (auto& l : list_) *l.removed = true;
    list_.clear();
  }
  int ListenerCount() const { return static_cast<int>(list_.size()); }

  void Invoke(Args... args) {
    auto snapshot = list_;  // never touches *this after this line
    for (auto& l : snapshot)
      if (!*l.removed && *l.fn) (*l.fn)(args...);
  }

 private:
  struct Listener {
    int id;
    std::shared_ptr<std::function<void(Args...)>> fn;
    std::shared_ptr<bool> removed;
  };
  std::vector<Listener> list_;
  int next_ = 1;
};

}  // namespace eng
