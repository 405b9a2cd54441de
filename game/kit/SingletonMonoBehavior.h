#pragma once
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/kit/SingletonRegistry.h"

namespace Vesk {

// A kit scene component reached globally: found in the scene, or made on a new
// object named after the class. A second one removes itself when created.
template <class T, class Base = eng::Behaviour>
class SingletonMonoBehavior : public Base {
 public:
  // nullptr only when no scene is loaded.
  static T* Instance() {
    auto& inst = Slot();
    if (!inst) {
      eng::World* w = eng::World::Current();
      if (!w) return nullptr;
      Remember(w->FindObjectOfType<T>());
      if (!inst) {
        eng::GameObject* go = w->CreateObject(T::StaticTypeName());
        T* made = go->AddComponent<T>();
        if (!inst) Remember(made);  // the creation hook may have stored it already
      }
    }
    return inst.get();
  }
  static bool HasInstance() { return static_cast<bool>(Slot()); }

  void Awake() override { CheckDuplicate(); }

 protected:
  void CheckDuplicate() {
    if (Instance() != static_cast<T*>(this)) {
      eng::log::Warning(std::string("has instance destory ") + T::StaticTypeName());
      this->gameObject().world().Destroy(&this->gameObject());
    }
  }

 private:
  static void Remember(T* c) {
    if (!c) return;
    if (!registered_) {
      registered_ = true;
      SingletonRegistry::Add([] {
        Slot().reset();
        registered_ = false;
      });
    }
    Slot() = eng::Ref<T>(c);
  }
  static eng::Ref<T>& Slot() {
    static eng::Ref<T> _Instance;
    return _Instance;
  }
  static inline bool registered_ = false;
};

}  // namespace Vesk
