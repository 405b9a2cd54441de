#pragma once
// A clean process for each road test, and a throw-away resource folder.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Singleton.h"
#include "game/content/ObjectPool.h"
#include "game/road/RoadCtrl.h"
#include "game/road/TovrinRoad.h"

namespace tovrin::roadtest {

inline std::string GameResources() { return std::string(TOVRIN_SOURCE_DIR) + "/resources"; }
inline std::string Fixture() { return std::string(TOVRIN_SOURCE_DIR) + "/tests/fixtures/road"; }

struct Clean {
  std::unique_ptr<eng::World> world;
  explicit Clean(const std::string& resources = GameResources()) {
    eng::Prefs::Global().Reset();
    SingletonRegistry::ResetAll();
    eng::Input::Reset();
    eng::Resources::SetRoot(resources);
    world = std::make_unique<eng::World>();
  }
  ~Clean() {
    world.reset();
    SingletonRegistry::ResetAll();
    eng::Prefs::Global().Reset();
  }
  // The scene parts the road needs: the pool and the road controller, with the road root made.
  TovrinRoad* Road() {
    if (!ctrl) {
      world->CreateObject("ObjectPool")->AddComponent<ObjectPool>();
      ctrl = world->CreateObject("RoadCtrl")->AddComponent<RoadCtrl>();
      ctrl->Init();
      ctrl->InitRoad(GameType::Tovrin);
    }
    return dynamic_cast<TovrinRoad*>(ctrl->GetRoad(GameType::Tovrin));
  }
  RoadCtrl* ctrl = nullptr;

  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) {
      world->Frame(dt);
      eng::Input::EndFrame();
    }
  }
};

// A folder under the system's temp folder, removed again at the end.
struct TempDir {
  std::filesystem::path root;
  explicit TempDir(const std::string& tag) {
    root = std::filesystem::temp_directory_path() /
           ("tovrin_road_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Put(const std::string& rel, const std::string& text) const {
    auto p = root / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(root / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string str() const { return root.string(); }

  // The game's resource store copied here file by file, so that a test can
  // add, replace or drop single files. (Copies, not links: the store refuses
  // links that lead out of its folder.)
  void MirrorGame(const std::vector<std::string>& skip = {}) const {
    namespace fs = std::filesystem;
    fs::path src = GameResources();
    for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator(); ++it) {
      fs::path rel = fs::relative(it->path(), src);
      bool skipped = false;
      for (auto& s : skip)
        if (rel.string() == s || rel.string().rfind(s + "/", 0) == 0) skipped = true;
      if (skipped) {
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      if (it->is_directory()) fs::create_directories(root / rel);
      else fs::copy_file(it->path(), root / rel, fs::copy_options::overwrite_existing);
    }
  }
  void Drop(const std::string& rel) const { std::filesystem::remove(root / rel); }
};

}  // namespace tovrin::roadtest
