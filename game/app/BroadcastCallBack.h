#pragma once
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"

namespace tovrin {

// A message's payload: boxed values read by position.
using Objs = std::vector<std::any>;

// Reads item i of a payload as T; the fallback when it is missing or of another type.
template <class T>
T Arg(const Objs& objs, size_t i, T fallback = T{}) {
  if (i >= objs.size()) return fallback;
  if (const T* v = std::any_cast<T>(&objs[i])) return *v;
  return fallback;
}

// A bound method of a receiver. Two handlers are equal when they name the
// same receiver and the same method, however often they are made.
class BroadcastCallBack {
 public:
  BroadcastCallBack() = default;

  template <class C>
  static BroadcastCallBack Bind(C* receiver, void (C::*method)(Objs&)) {
    BroadcastCallBack cb;
    cb.receiver_ = receiver;
    cb.type_ = std::type_index(typeid(C));
    static_assert(sizeof(method) <= sizeof(cb.method_));
    std::memcpy(cb.method_.data(), &method, sizeof(method));
    cb.fn_ = [receiver, method](Objs& o) { (receiver->*method)(o); };
    return cb;
  }
  // A free function or lambda, identified by a key of the caller's choosing.
  static BroadcastCallBack Make(const void* key, std::function<void(Objs&)> fn) {
    BroadcastCallBack cb;
    cb.receiver_ = key;
    cb.fn_ = std::move(fn);
    return cb;
  }

  void operator()(Objs& objs) const {
    if (fn_) fn_(objs);
  }
  const void* receiver() const { return receiver_; }
  bool operator==(const BroadcastCallBack& o) const {
    return receiver_ == o.receiver_ && type_ == o.type_ && method_ == o.method_;
  }

 private:
  const void* receiver_ = nullptr;
  std::type_index type_ = std::type_index(typeid(void));
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  std::function<void(Objs&)> fn_;
};

}  // namespace tovrin
