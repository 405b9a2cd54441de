#pragma once
// Base of everything the scene owns, and the weak reference that outlives it.
#include <cstddef>
#include <memory>
#include <string>

namespace eng {

class Object {
 public:
  Object() = default;
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Shared with every Ref to this object; expires when the object is deleted.
  const std::shared_ptr<int>& LifeToken() const { return token_; }
  // Destruction was requested (it happens at the end of the frame).
  bool IsDestroyRequested() const { return destroyRequested_; }

 private:
  friend class World;
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
  bool destroyRequested_ = false;
};

// Weak reference to a scene object or component: reads as empty once the
// target has been deleted. Hold these wherever the target may go first.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = p->LifeToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}
  Ref(const Ref&) = default;
  Ref(Ref&&) noexcept = default;
  Ref& operator=(Ref&&) noexcept = default;
  // Set to what it already reads (the same living object, or nothing), it
  // is left as it is: taking a reference again is an atomic count update.
  Ref& operator=(const Ref& o) {
    if (get() != o.get()) {
      ptr_ = o.ptr_;
      token_ = o.token_;
    }
    return *this;
  }

  T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<int> token_;
};

}  // namespace eng
