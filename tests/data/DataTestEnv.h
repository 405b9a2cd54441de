#pragma once
// Each table test starts from a clean process: no saved values, no
// singletons or row caches, a fresh world reading the given resources.
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/app/CoDelegator.h"
#include "game/app/Singleton.h"
#include "game/data/RefDataMgr.h"

namespace tovrin::test {

inline std::string ShippedResources() { return std::string(TOVRIN_SOURCE_DIR) + "/resources"; }
inline std::string DataFixture(const std::string& name) {
  return std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/data/" + name;
}

struct CleanGame {
  std::unique_ptr<eng::World> world;

  explicit CleanGame(const std::string& resources = ShippedResources()) {
    eng::log::SetConsole(false);
    eng::Prefs::Global().Reset();
    SingletonRegistry::ResetAll();
    eng::Resources::SetRoot(resources);
    eng::Resources::ClearCache();
    world = std::make_unique<eng::World>();
  }
  ~CleanGame() {
    world.reset();
    SingletonRegistry::ResetAll();
    eng::Prefs::Global().Reset();
  }
  CleanGame(const CleanGame&) = delete;
  CleanGame& operator=(const CleanGame&) = delete;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0f / 60);
  }
  // Runs the start-up table routine the way the launcher does; returns the
  // number of frames it took to end (-1 when it did not end within `limit`).
  int LoadTables(int limit = 30) {
    eng::RoutineHandle h = CoDelegator::Coroutine(RefDataMgr::Instance().Init());
    for (int f = 0; f <= limit; ++f) {
      if (!CoDelegator::Instance()->IsRunning(h)) return f;
      Frames(1);
    }
    return -1;
  }
};

}  // namespace tovrin::test
