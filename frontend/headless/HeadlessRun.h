#pragma once
#include <string>

#include "frontend/headless/GameSession.h"

namespace tovrin {

struct HeadlessOptions {
  SessionOptions session;
  int frames = -1;
  double seconds = -1;
  std::string inputPath;
  std::string recordPath;       // write what the run received as a replayable input script
  bool explicitScreen = false;  // --screen was given (else a script's "screen" line sets it)
};

// Runs the game without a window at exactly 60 frames a second of unscaled
// time (or at a recording's frame lengths); returns the process exit code.
int RunHeadless(const HeadlessOptions& opt);

}  // namespace tovrin
