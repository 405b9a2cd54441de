#pragma once
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace tovrin {

struct SessionOptions {
  std::string resources;  // resource store folder
  std::string dataDir;    // saves; empty = the platform default
  std::vector<std::string> prefs;  // KEY=int:5 | KEY=float:1.5 | KEY=text:abc
  std::string logLevel = "info";
  std::string tracePath;  // "" none, "-" stdout
  int screenW = 1080, screenH = 1920;
  bool pinClock = true;  // repeatable runs: the wall clock starts at a fixed time
  bool devKeys = false;  // the development keys H, R and G work
  double clockStartMs = -1;  // where a pinned clock starts (ms since 1970); -1: the fixed default
  // Called once the saves are open and --pref applied, before the first scene loads.
  std::function<void()> onStoreReady;
};

// One running game: the world with the first scene, saves, log and trace.
// Both front ends drive it a frame at a time.
class GameSession {
 public:
  explicit GameSession(const SessionOptions& opt);
  ~GameSession();
  bool ok() const { return ok_; }
  // One frame of dt seconds of unscaled time (input already fed).
  void Frame(float dt);
  eng::World& world() { return *world_; }

  static std::string DefaultDataDir();
  // XDG_DATA_HOME or HOME is set: DefaultDataDir is a real per-user folder.
  static bool HasXdgDataFolder();
  // The wall clock a pinned session starts at.
  static double PinnedEpochMs();
  // Applies "KEY=kind:value" (PrefSpec) to the store; false (and why) when malformed.
  static bool ApplyPref(const std::string& spec, std::string& why);

 private:
  std::unique_ptr<eng::World> world_;
  std::unique_ptr<std::ofstream> traceFile_;
  std::ostream* trace_ = nullptr;
  int traceSink_ = 0, logSink_ = 0;
  bool ok_ = true;
  bool pinClock_ = true;
  double clockStartMs_ = 0;
};

}  // namespace tovrin
