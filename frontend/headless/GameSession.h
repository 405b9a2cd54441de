#pragma once
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace eng {
class DataFolderLock;
}  // namespace eng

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
//
// A session holds its data folder for itself (DataFolderLock) before it
// touches anything there: a second copy on the same folder is refused with
// one error line and ok() false. It also catches SIGINT and SIGTERM: the
// front ends see QuitSignal() and end the loop, and the saves are flushed as
// the session ends. A second signal ends the process at once.
class GameSession {
 public:
  explicit GameSession(const SessionOptions& opt);
  ~GameSession();
  bool ok() const { return ok_; }
  // Another copy of the game holds the data folder (ok() is false).
  bool folderInUse() const { return folderInUse_; }

  // Commits every saved value now, waiting briefly for a busy file, and
  // flushes the trace. For quitting, window close, focus loss and going to
  // the background; safe to call at any time on the main thread.
  static bool FlushSaves();
  // The SIGINT or SIGTERM received since the session started, or 0.
  static int QuitSignal();
  // One frame of dt seconds of unscaled time (input already fed).
  void Frame(float dt);
  eng::World& world() { return *world_; }

  static std::string DefaultDataDir();
  // XDG_DATA_HOME or HOME is set: DefaultDataDir is a real per-user folder.
  static bool HasXdgDataFolder();
  // The wall clock a pinned session starts at.
  static double PinnedEpochMs();
  // Applies "KEY=kind:value" (PrefSetting) to the store; false (and why) when malformed.
  static bool ApplyPref(const std::string& spec, std::string& why);

 private:
  std::unique_ptr<eng::World> world_;
  std::unique_ptr<std::ofstream> traceFile_;
  std::ostream* trace_ = nullptr;
  std::unique_ptr<eng::DataFolderLock> lock_;
  int traceSink_ = 0, logSink_ = 0;
  bool ok_ = true;
  bool folderInUse_ = false;
  bool prefsOpen_ = false;
  bool pinClock_ = true;
  double clockStartMs_ = 0;
};

}  // namespace tovrin
