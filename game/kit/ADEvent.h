#pragma once
#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

namespace Vesk {

// An adapter event: a list of parameterless subscribers. A subscriber is
// matched by receiver and method, so the same pair unsubscribes what it
// subscribed. Raising an event nobody listens to does nothing.
class ADEvent {
 public:
  template <class R>
  void Add(R* receiver, void (R::*method)()) {
    subs_.push_back({KeyOf(receiver, method), [receiver, method] { (receiver->*method)(); }});
  }
  template <class R>
  void Remove(R* receiver, void (R::*method)()) {
    Key k = KeyOf(receiver, method);
    for (auto it = subs_.begin(); it != subs_.end(); ++it)
      if (it->key == k) {
        subs_.erase(it);  // one at a time, as it was added
        return;
      }
  }
  // Anonymous subscriber (tests, tools); removed with the id returned.
  int Add(std::function<void()> f) {
    Key k;
    k.id = ++nextId_;
    subs_.push_back({k, std::move(f)});
    return k.id;
  }
  void Remove(int id) {
    std::erase_if(subs_, [id](const Sub& s) { return s.key.id == id; });
  }
  // Drops every subscription of this receiver (it is going away).
  void RemoveReceiver(const void* receiver) {
    std::erase_if(subs_, [receiver](const Sub& s) { return s.key.receiver == receiver; });
  }

  void Invoke() const {
    if (subs_.empty()) return;
    auto copy = subs_;  // a subscriber may change the list
    for (auto& s : copy)
      if (s.call) s.call();
  }
  int Count() const { return static_cast<int>(subs_.size()); }

 private:
  struct Key {
    const void* receiver = nullptr;
    std::type_index type = typeid(void);
    unsigned char method[sizeof(void (ADEvent::*)())] = {};
    int id = 0;
    bool operator==(const Key& o) const {
      return receiver == o.receiver && type == o.type && id == o.id && std::memcmp(method, o.method, sizeof(method)) == 0;
    }
  };
  struct Sub {
    Key key;
    std::function<void()> call;
  };
  template <class R>
  static Key KeyOf(R* receiver, void (R::*method)()) {
    static_assert(sizeof(method) == sizeof(Key::method), "member function pointers differ in size");
    Key k;
    k.receiver = receiver;
    k.type = typeid(R);
    std::memcpy(k.method, &method, sizeof(method));
    return k;
  }
  std::vector<Sub> subs_;
  int nextId_ = 0;
};

}  // namespace Vesk
