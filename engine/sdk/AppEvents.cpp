/*
 * Imitates an analytics SDK: start-up finishes on a later Pump, and events logged after it
 * succeeds are kept in memory, traced as "analytics" and, if a data folder is set, appended to a
 * file as one JSON object per line. Init and NotifyGameShown leave their callbacks in the shared
 * State; Pump settles the start-ups, runs their completions and then delivers the game-shown
 * reports.
 */
#include "engine/sdk/AppEvents.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/sdk/SdkSystem.h"

namespace eng::sdk {
namespace {

struct PendingInit {
  std::function<void()> done;
  long stamp;
};

struct State {
  bool initialized = false;
  std::function<void(bool)> onHide;
  std::vector<PendingInit> pending;
  std::vector<std::function<void()>> queue;
  std::deque<bool> script;
  int initCalls = 0, activations = 0;
  std::vector<AppEvents::Sent> sent;
  std::string folder;
  std::string failedFolder;  // complain once per folder that cannot be written
};

State& S() {
  static State s;
  return s;
}

nlohmann::json ParamsJson(const AppEventParams& params) {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : params) std::visit([&, &k = k](auto& x) { j[k] = x; }, v);
  return j;
}

void AppendLine(const nlohmann::json& line) {
  auto& s = S();
  if (s.folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(s.folder, ec);
  std::ofstream out(std::filesystem::path(s.folder) / AppEvents::kFileName, std::ios::app);
  // The replace handler swaps invalid UTF-8 for a replacement character, where the default handler
  // would throw.
  if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  // A folder that could not be created shows up here too, since ec is ignored and the stream then
  // fails to open. Later events try again, but the error is not repeated while the folder stays
  // the same.
  if (!out && s.failedFolder != s.folder) {
    s.failedFolder = s.folder;
    log::Error(std::string("app events: cannot write ") + AppEvents::kFileName + " in " + s.folder);
  }
}

}  // namespace

bool AppEvents::IsInitialized() { return S().initialized; }

void AppEvents::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
  auto& s = S();
  ++s.initCalls;
  // A call without a handler keeps the earlier one.
  if (onHideGame) s.onHide = std::move(onHideGame);
  s.pending.push_back({std::move(onInitComplete), SdkSystem::Stamp()});
  SdkSystem::Ensure();
}

void AppEvents::ActivateApp() {
  if (!S().initialized) {
    log::Warning("app events: ActivateApp before the SDK is initialised; ignored");
    return;
  }
  ++S().activations;
}

void AppEvents::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const AppEventParams& params) {
  auto& s = S();
  if (!s.initialized) {
    log::Warning("app events: \"" + name + "\" logged before the SDK is initialised; dropped");
    return;
  }
  s.sent.push_back({name, valueToSum, params});
  nlohmann::json p = ParamsJson(params);
  Trace::Emit("analytics", {{"name", name}, {"params", p}});
  nlohmann::json line = {{"name", name}, {"params", p}};
  if (valueToSum) line["valueToSum"] = *valueToSum;
  AppendLine(line);
}

void AppEvents::SetDataFolder(const std::string& folder) { S().folder = folder; }
const std::string& AppEvents::DataFolder() { return S().folder; }

void AppEvents::NotifyGameShown(bool isGameShown) {
  S().queue.push_back([isGameShown] {
    if (auto f = S().onHide) f(isGameShown);
  });
  SdkSystem::Ensure();
}

void AppEvents::QueueInitResult(bool success) { S().script.push_back(success); }
int AppEvents::InitCalls() { return S().initCalls; }
int AppEvents::Activations() { return S().activations; }
const std::vector<AppEvents::Sent>& AppEvents::SentEvents() { return S().sent; }
void AppEvents::ClearSent() { S().sent.clear(); }

void AppEvents::Pump() {
  auto& s = S();
  long now = SdkSystem::Stamp();
  std::vector<std::function<void()>> due;
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    if (it->stamp < now) {
      // Each due Init takes one scripted result, and success is the default. A failure leaves
      // initialized as it was, yet the completion still runs, so callers have to check
      // IsInitialized().
      bool ok = true;
      if (!s.script.empty()) {
        ok = s.script.front();
        s.script.pop_front();
      }
      if (ok) s.initialized = true;
      due.push_back(std::move(it->done));
      it = s.pending.erase(it);
    } else {
      ++it;
    }
  }
  auto queue = std::move(s.queue);
  s.queue.clear();
  // After a success initialized is already set, so a completion can call ActivateApp or
  // LogAppEvent at once. An Init made from a callback goes into pending and waits for a later
  // Pump.
  for (auto& f : due)
    if (f) f();
  for (auto& f : queue) f();
}

void AppEvents::Reset() { S() = State{}; }

}  // namespace eng::sdk
