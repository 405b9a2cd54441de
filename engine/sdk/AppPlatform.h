#pragma once
#include <functional>

#include "engine/sdk/DependencyStatus.h"

namespace eng::sdk {

// Stand-in for the app-platform SDK (crash reporting). Its one start-up call,
// the dependency check, completes on a worker thread, as the real SDK's does:
// the completion must not touch game state and must hop back to the main
// thread for anything but this SDK (whose calls are thread-safe). The check
// itself is started on the main thread.
//
// The stand-in's check is instant; the SDK pump joins finished workers on the
// frame they were started, so runs stay repeatable frame for frame.
class AppPlatform {
 public:
  using Completion = std::function<void(DependencyStatus)>;
  static void CheckAndFixDependenciesAsync(Completion onDone);
  static void CreateDefaultApp();
  static bool HasDefaultApp();

  // What later checks report (tests); Available unless set.
  static void SetDependencyStatus(DependencyStatus s);
  static int Checks();

  // Joins every worker (the pump, shutdown and Reset call it).
  static void JoinWorkers();
  static void Pump();
  // Joins the workers and forgets all state (tests).
  static void Reset();
};

}  // namespace eng::sdk
