#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace eng {

// What the game reads of the player's input: the primary pointer (pixels,
// origin bottom-left), keys by name ("h", "r", "space" ...) and the screen size.
// Front ends feed it; "this frame" flags clear at EndFrame.
class Input {
 public:
  static bool GetPointerDown();  // pressed this frame
  static bool GetPointer();      // held
  static bool GetPointerUp();    // released this frame
  static Vec2 PointerPosition();
  static bool GetKey(const std::string& name);
  static bool GetKeyDown(const std::string& name);
  static int ScreenWidth();
  static int ScreenHeight();

  // Front-end side.
  static void PointerPress(Vec2 pos);
  static void PointerMove(Vec2 pos);
  static void PointerRelease(Vec2 pos);
  static void SetKey(const std::string& name, bool held);
  static void SetScreenSize(int w, int h);
  static void EndFrame();
  static void Reset();

  // Sees every pointer and key change the game is fed, in order, as it is
  // fed (replay recording). One watcher; an empty function removes it.
  enum class Change { Press, Move, Release, KeyDown, KeyUp };
  using Watcher = std::function<void(Change, Vec2, const std::string& key)>;
  static void SetWatcher(Watcher w);
};

}  // namespace eng
