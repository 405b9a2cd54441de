/*
 * Brings one game session up and takes it down. The constructor works in a fixed order: folder
 * lock, signal handlers, trace, world, resources, saves, then the first scene; a failed step
 * clears ok_ and returns early, and the destructor undoes only what was reached. Frame then
 * advances the pinned clock, the world and the input together. The quit signal, the trace pointer
 * and the old handlers are file-level state, so only one session can be live at a time.
 */
#include "frontend/headless/GameSession.h"

#include <csignal>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AppEvents.h"
#include "frontend/headless/PrefSetting.h"
#include "game/app/TimeMgr.h"
#include "game/player/RollerStickProxy.h"

namespace tovrin {
namespace {
constexpr double kPinnedEpochMs = 1767225600000.0;  // 2026-01-01 00:00:00 UTC
constexpr const char* kFirstScene = "Scene/Main";

// A signal handler may safely write little more than this type, so it only stores the number and
// leaves the flushing to the frame loop.
volatile std::sig_atomic_t gQuitSignal = 0;
std::ostream* gTrace = nullptr;  // the running session's trace, for FlushSaves

extern "C" void OnQuitSignal(int sig) {
  if (gQuitSignal != 0) {
    // Asked twice: stop waiting for the frame loop.
    std::signal(sig, SIG_DFL);
    // With the default action restored, the process ends by the signal itself, so its parent sees
    // which one it was.
    std::raise(sig);
    return;
  }
  gQuitSignal = sig;
}

struct QuitHandlers {
  void (*oldInt)(int) = SIG_DFL;
  void (*oldTerm)(int) = SIG_DFL;
};
QuitHandlers gOld;
}  // namespace

bool GameSession::FlushSaves() {
  bool ok = eng::Prefs::Global().Flush();
  if (gTrace) gTrace->flush();
  // Reports the saves alone; the outcome of the trace flush is not part of the result.
  return ok;
}

int GameSession::QuitSignal() { return gQuitSignal; }

std::string GameSession::DefaultDataDir() {
  // A variable that is set but empty counts as unset. With only HOME=/home/a the folder is
  // /home/a/.local/share/tovrin; with neither it is relative to the working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tovrin";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tovrin";
  return ".tovrin";
}

bool GameSession::HasXdgDataFolder() {
  const char* x = std::getenv("XDG_DATA_HOME");
  const char* h = std::getenv("HOME");
  return (x && *x) || (h && *h);
}

bool GameSession::ApplyPref(const std::string& spec, std::string& why) {
  PrefSetting p;
  if (!PrefSetting::Parse(spec, p, why)) return false;
  p.Apply();
  return true;
}

double GameSession::PinnedEpochMs() { return kPinnedEpochMs; }

GameSession::GameSession(const SessionOptions& opt)
    : pinClock_(opt.pinClock), clockStartMs_(opt.clockStartMs >= 0 ? opt.clockStartMs : kPinnedEpochMs) {
  eng::log::Level lvl = eng::log::Level::Info;
  if (!eng::log::ParseLevel(opt.logLevel, lvl)) eng::log::Warning("unknown log level \"" + opt.logLevel + "\"; using info");
  eng::log::SetLevel(lvl);

  // The folder first: a second copy must not touch the first one's trace or saves.
  std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  lock_ = std::make_unique<eng::DataFolderLock>();
  std::string why;
  switch (lock_->Acquire(dataDir, why)) {
    case eng::DataFolderLock::Result::Held: break;
    case eng::DataFolderLock::Result::InUse:
      eng::log::Error(why + "; quit it first");
      folderInUse_ = true;
      ok_ = false;
      return;
    case eng::DataFolderLock::Result::NoLock:
      eng::log::Warning(why + "; playing without the one-copy guard");
      break;
  }
  // Drops a signal left from an earlier session in this process. Handlers go in only after the
  // lock is settled, so a session refused for a folder in use has none to restore and its
  // destructor can return at once.
  gQuitSignal = 0;
  gOld.oldInt = std::signal(SIGINT, OnQuitSignal);
  gOld.oldTerm = std::signal(SIGTERM, OnQuitSignal);

  if (!opt.tracePath.empty()) {
    if (opt.tracePath == "-") {
      trace_ = &std::cout;
    } else {
      traceFile_ = std::make_unique<std::ofstream>(opt.tracePath, std::ios::trunc);
      if (*traceFile_) trace_ = traceFile_.get();
      else eng::log::Error("cannot write the trace file " + opt.tracePath);
    }
  }
  if (trace_) {
    traceSink_ = eng::Trace::AddSink([this](const std::string& ev, const nlohmann::json& f) {
      nlohmann::ordered_json j;
      // The sink is attached before the world is made, so time and frame fall back to 0 until
      // there is one.
      double t = world_ ? world_->unscaledTime() : 0.0;
      // Kept to four decimals: one frame of 1/60 s is written as 0.0167.
      j["t"] = std::round(t * 10000.0) / 10000.0;
      j["frame"] = world_ ? world_->frameCount() : 0;
      j["event"] = ev;
      constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
      // Goes through text to turn each value into the ordered type, which keeps t, frame and event
      // first on the line. Invalid UTF-8 is replaced, as a strict dump would throw.
      for (auto& [k, v] : f.items()) j[k] = nlohmann::ordered_json::parse(v.dump(-1, ' ', false, kReplace));
      // Line by line: a run killed at any moment keeps every event it wrote.
      *trace_ << j.dump(-1, ' ', false, kReplace) << "\n";
      trace_->flush();
    });
    logSink_ = eng::log::AddSink([](eng::log::Level l, const std::string& text) {
      if (l == eng::log::Level::Info) return;
      eng::Trace::Emit("log", {{"level", eng::log::LevelName(l)}, {"text", text}});
    });
  }

  gTrace = trace_;
  world_ = std::make_unique<eng::World>();
  RollerStickProxy::devKeys = opt.devKeys;
  eng::Input::Reset();
  eng::Input::SetScreenSize(opt.screenW, opt.screenH);
  // Set before the scene loads, so code that runs during loading already reads the pinned time.
  if (pinClock_) TimeMgr::SetFixedClockMillis(clockStartMs_);

  // A missing or damaged store ends the session before anything is saved.
  if (std::string why; !eng::Resources::Open(opt.resources, why)) {
    eng::log::Error(why);
    ok_ = false;
    return;
  }
  eng::Prefs::Global().Open(dataDir);
  prefsOpen_ = true;
  eng::sdk::AppEvents::SetDataFolder(dataDir);
  for (auto& spec : opt.prefs) {
    std::string why;
    // The command line checks these before a session starts; a caller that
    // did not still never gets a half-applied setting.
    if (!ApplyPref(spec, why)) eng::log::Error("--pref " + spec + ": " + why + "; ignored");
  }
  // Commits the --pref values before onStoreReady, so the callback sees the store as the first
  // scene will find it.
  eng::Prefs::Global().Commit();
  if (opt.onStoreReady) opt.onStoreReady();
  world_->AddEndOfFrameHook([] { eng::Prefs::Global().Commit(); });

  auto scene = eng::Resources::LoadPrefab(kFirstScene);
  if (!scene) {
    eng::log::Error(std::string("cannot load the first scene ") + kFirstScene + " from " + opt.resources);
    ok_ = false;
    return;
  }
  // The scene template's children become the scene's roots.
  eng::GameObject* holder = scene->Instantiate();
  // Collected before any is moved: detaching a child changes the holder's child list, and an index
  // running over it would skip some.
  std::vector<eng::Transform*> kids;
  for (int i = 0; i < holder->transform().childCount(); ++i) kids.push_back(holder->transform().GetChild(i));
  for (auto* k : kids) k->SetParent(nullptr, true);
  world_->Destroy(holder);
}

GameSession::~GameSession() {
  if (folderInUse_) return;  // nothing of this folder was touched
  // Saves first, before tearing down anything that could fail.
  if (prefsOpen_) eng::Prefs::Global().Flush();
  // The world goes while the saves are open and the sinks attached, so whatever its objects store
  // or trace as they are destroyed still has somewhere to go.
  world_.reset();
  if (prefsOpen_) eng::Prefs::Global().Close();
  if (traceSink_) eng::Trace::RemoveSink(traceSink_);
  if (logSink_) eng::log::RemoveSink(logSink_);
  if (trace_) trace_->flush();
  gTrace = nullptr;
  TimeMgr::SetFixedClockMillis(-1);
  std::signal(SIGINT, gOld.oldInt);
  std::signal(SIGTERM, gOld.oldTerm);
  // Released last, so a second copy cannot enter the folder while this one is still writing there.
  lock_.reset();
}

void GameSession::Frame(float dt) {
  // The pinned clock follows unscaled time from its start: at 2.5 s the game reads the start plus
  // 2500 ms, however long the run really took.
  if (pinClock_) TimeMgr::SetFixedClockMillis(clockStartMs_ + world_->unscaledTime() * 1000.0);
  world_->Frame(dt);
  eng::Input::EndFrame();
}

}  // namespace tovrin
