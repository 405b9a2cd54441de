#pragma once
#include <string>

#include "frontend/desktop/GlDialect.h"
#include "frontend/headless/GameSession.h"

namespace tovrin {

struct DesktopOptions {
  SessionOptions session;   // screenW/H: the window's size when explicitScreen
  std::string screenshot;   // write the last frame here as a PNG, then exit
  int frames = -1;          // fixed-step run of this many frames of 1/60 s (-1: play until closed)
  std::string inputPath;    // scripted pointer and keys
  std::string recordPath;   // write what the game received as a replayable input script
  bool fullscreen = false;
  bool explicitScreen = false;  // --screen was given
  bool stats = false;       // print the renderer's median frame time and the peak memory at exit
  GlApi gl = DefaultGl();   // the OpenGL flavour asked for; ES falls back to desktop GL with a warning
  // Share of the picture's size the 3D scene is drawn at: > 0 fixed, 0
  // picked from the measured frame time, < 0 the default (picked in play,
  // full size in scripted runs so their pictures repeat).
  float renderScale = -1;

  // OpenGL ES where the platform has nothing else, desktop GL elsewhere.
  static GlApi DefaultGl() {
#if defined(__ANDROID__) || defined(TOVRIN_GLES_ONLY)
    return GlApi::Es;
#else
    return GlApi::Desktop;
#endif
  }
};

// Plays the game in an SDL2 window drawn with OpenGL 3.3 or OpenGL ES 3.0;
// returns the exit code.
// Without a display it says so in one line and returns non-zero.
int RunDesktop(const DesktopOptions& opt);

}  // namespace tovrin
