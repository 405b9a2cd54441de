#pragma once
#include <functional>

namespace eng {
class World;
}

namespace tovrin {

// The app's life on a phone, as both front ends see it: focus, going to the
// background and coming back, low memory, being ended. A front end maps its
// platform's events here (the window's focus, minimising, SDL's app events;
// "app" lines of an input script) and asks background() before it runs a
// frame or draws one.
//
// Losing the focus flushes the saves and tells VeskManager.OnApplicationFocus.
// Going to the background loses the focus, commits every saved value at once, pauses the sound and stops the game:
// no frame runs, so neither game time nor unscaled time moves, and nothing
// is drawn. Pointer and keys fed meanwhile are kept and reach the first
// frame back. Coming back gives the focus back; the frame loop's cap on one
// frame's length keeps the first frame from jumping. Each change is traced
// as an "app" event with "what".
class AppLifecycle {
 public:
  explicit AppLifecycle(eng::World& world) : world_(world) {}

  // The front end's own side of a focus change (release held input, record
  // it); VeskManager.OnApplicationFocus follows. Unset: only VeskManager.
  std::function<void(bool focused)> onFocus;
  // Told of every change between background (true) and foreground (a recorder).
  std::function<void(bool background)> onBackground;
  // Pause (true) or resume the sound. Unset: nothing to pause.
  std::function<void(bool paused)> onPauseAudio;
  // Drop what the front end can make again. Saves are committed first.
  std::function<void()> onLowMemory;

  void SetFocus(bool focused);
  void EnterBackground();
  void EnterForeground();
  void LowMemory();
  // The platform is ending the app: saves are committed; the front end stops.
  void Terminating();

  bool focused() const { return focused_; }
  bool background() const { return background_; }

 private:
  static void Commit();
  eng::World& world_;
  bool focused_ = true;
  bool background_ = false;
};

}  // namespace tovrin
