#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace tovrin {

// Every plain singleton made so far, so a test can start from a clean process.
class SingletonRegistry {
 public:
  static void Add(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
  // Destroys every plain singleton, newest first.
  static void ResetAll() {
    auto list = std::move(Resets());
    Resets().clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
  }

 private:
  static std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
  }
};

class ISingleton {
 public:
  virtual ~ISingleton() = default;
};

// A plain object made on first access and kept for the life of the process.
template <class T>
class Singleton : public ISingleton {
 public:
  static T& Instance() {
    auto& slot = Slot();
    if (!slot) {
      slot = std::make_unique<T>();
      SingletonRegistry::Add([] { Slot().reset(); });
    }
    return *slot;
  }
  static bool Exists() { return Slot() != nullptr; }

 private:
  static std::unique_ptr<T>& Slot() {
    static std::unique_ptr<T> _instance;
    return _instance;
  }
};

// A scene component reached globally: found in the scene, or made on a new
// object named after the class. A second one removes itself when created.
template <class T, class Base = eng::Behaviour>
class SingletonMonoBehavior : public Base {
 public:
  static T* Instance() {
    auto& inst = Slot();
    if (!inst) {
      eng::World* w = eng::World::Current();
      if (!w) return nullptr;
      inst = eng::Ref<T>(w->FindObjectOfType<T>());
      if (!inst) {
        eng::GameObject* go = w->CreateObject(T::StaticTypeName());
        T* made = go->AddComponent<T>();
        if (!inst) inst = eng::Ref<T>(made);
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
  static eng::Ref<T>& Slot() {
    static eng::Ref<T> _Instance;
    return _Instance;
  }
};

}  // namespace tovrin
