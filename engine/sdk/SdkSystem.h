#pragma once
#include "engine/core/World.h"

namespace eng::sdk {

// Delivers the SDK stand-ins' reports on the main thread: once a frame, after
// the per-frame updates and before routines resume, it advances ad loads and
// videos, completes app-events start-up and collects finished platform checks.
// The stand-ins install it in the current world themselves (Ensure), so nobody
// has to add it by hand; code without a world calls PumpAll.
class SdkSystem : public System {
 public:
  SdkSystem() { order = -10; }
  void AfterUpdate(float dt) override;

  static void Ensure();
  static void PumpAll(float unscaledDt);
  // Time stamp of a request: the world's frame, or the count of manual pumps.
  // A request is first worked on by the pump of a later stamp.
  static long Stamp();
  // Every stand-in back to its first state (tests).
  static void ResetAll();
};

}  // namespace eng::sdk
