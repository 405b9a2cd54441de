#pragma once
#include <string>

#include "frontend/headless/GameSession.h"

namespace tovrin {

struct HeadlessOptions {
  SessionOptions session;
  int frames = -1;
  double seconds = -1;
  std::string inputPath;
};

// Runs the game without a window at exactly 60 frames a second of unscaled
// time; returns the process exit code.
int RunHeadless(const HeadlessOptions& opt);

}  // namespace tovrin
