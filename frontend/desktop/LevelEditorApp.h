#pragma once
#include <string>

#include "frontend/headless/GameSession.h"
#include "frontend/tools/LevelEditor.h"

namespace tovrin {

struct LevelEditOptions {
  LevelEditor::Options editor;
  SessionOptions session;    // log level, --pref and screen for the play-tests
  bool explicitScreen = false;
  std::string screenshot;    // write the last frame here as a PNG, then exit
  int frames = -1;           // fixed-step run of this many frames (-1: until the window closes)
  std::string inputPath;     // scripted pointer and keys
};

// `tovrin level edit N`: the level editor in a window, with play-tests of
// the edit in the same window. Returns the exit code.
int RunLevelEditor(const LevelEditOptions& opt);

}  // namespace tovrin
