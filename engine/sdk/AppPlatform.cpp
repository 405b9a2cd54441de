/*
 * Starts a thread for each dependency check and keeps it in one mutex-guarded state until the
 * pump, a reset or exit joins it. The completion runs on that thread with the status read when the
 * check began.
 */
#include "engine/sdk/AppPlatform.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/sdk/SdkSystem.h"

namespace eng::sdk {
namespace {

struct State {
  std::mutex mu;
  DependencyStatus status = DependencyStatus::Available;
  bool defaultApp = false;
  int checks = 0;
  std::vector<std::thread> workers;
  // Workers still running at exit are joined here, never left to terminate.
  ~State() { Join(); }
  void Join() {
    // The threads are moved out under the lock and joined without it: a completion that calls
    // CreateDefaultApp needs the same mutex, so joining while holding it could wait forever.
    std::vector<std::thread> w;
    {
      std::lock_guard<std::mutex> lock(mu);
      w.swap(workers);
    }
    for (auto& t : w)
      if (t.joinable()) t.join();
  }
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void AppPlatform::CheckAndFixDependenciesAsync(Completion onDone) {
  auto& s = S();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    ++s.checks;
    DependencyStatus result = s.status;
    s.workers.emplace_back([result, onDone = std::move(onDone)] {
      if (onDone) onDone(result);
    });
  }
  SdkSystem::Ensure();
}

void AppPlatform::CreateDefaultApp() {
  std::lock_guard<std::mutex> lock(S().mu);
  S().defaultApp = true;
}

bool AppPlatform::HasDefaultApp() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().defaultApp;
}

void AppPlatform::SetDependencyStatus(DependencyStatus st) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().status = st;
}

int AppPlatform::Checks() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().checks;
}

void AppPlatform::JoinWorkers() { S().Join(); }
void AppPlatform::Pump() { JoinWorkers(); }

void AppPlatform::Reset() {
  auto& s = S();
  // Joining comes first, so a late completion cannot set defaultApp again after it is cleared.
  s.Join();
  std::lock_guard<std::mutex> lock(s.mu);
  s.status = DependencyStatus::Available;
  s.defaultApp = false;
  s.checks = 0;
}

}  // namespace eng::sdk
