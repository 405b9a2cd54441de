#pragma once
#include <SDL.h>

#include <string>

#include "frontend/desktop/GlDialect.h"

namespace tovrin {

// The SDL window with its OpenGL 3.3 core or OpenGL ES 3.0 context. Sizes are in window
// units (what SDL reports for the mouse) and in drawable pixels (what GL
// draws into); on high-DPI screens they differ.
class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Opens the window with a context of that API; false with why filled in
  // when it cannot. The dialect in use is set to match.
  bool Open(const std::string& title, int width, int height, bool fullscreen, GlApi api, std::string& why);
  void Close();
  void ToggleFullscreen();
  bool fullscreen() const;
  void Swap();

  int width() const;   // window units
  int height() const;
  int pixelWidth() const;  // drawable pixels
  int pixelHeight() const;
  uint32_t id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
  SDL_Window* sdl() const { return window_; }

  // Turns a position in window units (origin top-left) into drawable pixels
  // with the origin at the bottom-left, as the game's pointer has it.
  void ToPixels(float x, float y, float& px, float& py) const;

  // A window that fits the usable part of the desktop, keeping w:h.
  static void FitToDesktop(int& w, int& h);

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace tovrin
