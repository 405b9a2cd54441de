#pragma once
#include <memory>

#include "game/kit/ISingleton.h"
#include "game/kit/SingletonRegistry.h"

namespace Vesk {

// A plain kit object made on first access and kept for the life of the process.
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

}  // namespace Vesk
