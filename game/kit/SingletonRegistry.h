#pragma once
#include <functional>
#include <vector>

namespace Vesk {

// Every kit singleton made so far (plain and component), so a test can start
// from a clean kit. Separate from the game's registry, as the kit's
// singletons are separate from the game's.
class SingletonRegistry {
 public:
  static void Add(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
  // Forgets every kit singleton, newest first; plain ones are destroyed.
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

}  // namespace Vesk
