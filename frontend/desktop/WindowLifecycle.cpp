/*
 * Maps SDL's application and window events onto AppLifecycle calls, and minimises or restores a
 * window on request. Minimise and Restore make no life cycle calls themselves; the events they
 * cause do that when passed to Handle.
 */
#include "frontend/desktop/WindowLifecycle.h"

namespace tovrin {

bool WindowLifecycle::Handle(const SDL_Event& ev, AppLifecycle& life) {
  switch (ev.type) {
    case SDL_APP_WILLENTERBACKGROUND: life.EnterBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: life.EnterForeground(); break;
    case SDL_APP_LOWMEMORY: life.LowMemory(); break;
    case SDL_APP_TERMINATING:
      life.Terminating();
      return true;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: life.EnterBackground(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: life.EnterForeground(); break;
        default: break;
      }
      break;
    default: break;
  }
  return false;
}

void WindowLifecycle::Minimise(SDL_Window* window) {
  SDL_MinimizeWindow(window);
  // A window manager answers within a few frames; a bare server never does.
  for (int i = 0; i < 20 && !(SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED); ++i) {
    // Pumping lets SDL take in the window manager's answer and update the flags; the events stay
    // queued for the normal loop. Twenty rounds of 5 ms bound the wait to roughly 100 ms.
    SDL_PumpEvents();
    SDL_Delay(5);
  }
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) SDL_HideWindow(window);
}

void WindowLifecycle::Restore(SDL_Window* window) {
  // Showing comes first because Minimise may have hidden the window instead of minimising it.
  SDL_ShowWindow(window);
  SDL_RestoreWindow(window);
  SDL_RaiseWindow(window);
}

}  // namespace tovrin
