/*
 * Ties the state of a test to the lifetime of one object: building CleanWorld resets the
 * process-wide stores before it makes the world, and Frames then steps that world together with
 * the input state.
 */
#pragma once
// A clean process for each test: no saved values, no singletons, a fresh world.
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Singleton.h"

namespace tovrin::test {

struct CleanWorld {
  std::unique_ptr<eng::World> world;
  explicit CleanWorld(const std::string& resources = std::string(TOVRIN_SOURCE_DIR) + "/resources") {
    eng::Prefs::Global().Reset();
    SingletonRegistry::ResetAll();
    eng::Input::Reset();
    eng::Resources::SetRoot(resources);
    world = std::make_unique<eng::World>();
  }
  ~CleanWorld() {
    // The world goes before the registry is reset, so whatever is torn down with it still finds
    // the singletons in place.
    world.reset();
    SingletonRegistry::ResetAll();
    eng::Prefs::Global().Reset();
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) {
      world->Frame(dt);
      eng::Input::EndFrame();
    }
  }
};

inline std::string Fixture(const std::string& rel) { return std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/" + rel; }

}  // namespace tovrin::test
