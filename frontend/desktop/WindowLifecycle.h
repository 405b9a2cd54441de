#pragma once
#include <SDL.h>

#include "frontend/headless/AppLifecycle.h"

namespace tovrin {

// SDL's side of the app's life cycle. On a phone SDL reports the app going
// to the background and back, low memory and the end; on the desktop the
// window being minimised (or hidden) and restored (or shown) stands for the
// same.
struct WindowLifecycle {
  // Passes an event that concerns the life cycle on; true when the platform
  // is ending the app (the frame loop should stop).
  static bool Handle(const SDL_Event& ev, AppLifecycle& life);
  // What a script's "app background" does to a window: minimise it, as the
  // player would. Without a window manager to honour that (a bare X server)
  // the window is hidden instead, which is what minimising does to it.
  static void Minimise(SDL_Window* window);
  // "app foreground": restore and show it again.
  static void Restore(SDL_Window* window);
};

}  // namespace tovrin
