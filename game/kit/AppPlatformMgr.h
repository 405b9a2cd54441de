#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/kit/Singleton.h"

namespace Vesk {

// Runs the app-platform SDK's dependency check at start-up. The check
// completes on a worker thread, which only talks to that SDK and leaves
// anything worth logging for the main thread (OnUpdate, every frame).
class AppPlatformMgr : public Singleton<AppPlatformMgr> {
 public:
  AppPlatformMgr();
  // The start-up operation: the dependency check.
  void Start();
  void Init() { Start(); }
  void OnOpen() {}
  void OnClose() {}
  // Main thread: logs what the check reported.
  void OnUpdate();

 private:
  struct Mailbox {
    std::mutex mu;
    std::vector<std::string> errors;
  };
  // Shared with the worker, which may finish after a kit reset.
  std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace Vesk
