/*
 * Opens one SDL window with an OpenGL context and puts it on screen frame by frame. Open sets the
 * context attributes, creates the window and then the context, and checks what the driver really
 * gave before it tells GlDialect which shader dialect to use. The size queries ask SDL afresh at
 * each call, so they follow a resize without any stored state; with no window they give 0.
 */
#include "frontend/desktop/DesktopWindow.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace tovrin {

DesktopWindow::~DesktopWindow() { Close(); }

// The context goes before the window it was made for. Both pointers are cleared, so a second call,
// or the destructor after it, does nothing.
void DesktopWindow::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

void DesktopWindow::FitToDesktop(int& w, int& h) {
  SDL_Rect usable;
  // When SDL cannot tell the usable area, the wanted size stays as it was.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  // Leave room for the window's frame.
  float room = std::min(usable.w * 0.95f / w, usable.h * 0.9f / h);
  // Only shrinks. For 1080x1920 on a usable 1920x1040, the height decides: room is about 0.49,
  // which gives a window of roughly 526x936.
  if (room >= 1.0f) return;
  w = std::max(1, static_cast<int>(w * room));
  h = std::max(1, static_cast<int>(h * room));
}

bool DesktopWindow::Open(const std::string& title, int width, int height, bool fullscreen, GlApi api,
                         std::string& why) {
  Close();
  const bool es = api == GlApi::Es;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // No depth in the window: the scene has a buffer of its own with depth,
  // and the picture drawn into the window needs none.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    why = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  const char* wanted = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    why = std::string("cannot create an ") + wanted + " context: " + SDL_GetError();
    return false;
  }
  const int need = es ? 30 : 33;
  // A driver may hand out another API or version than the one asked for. epoxy gives the version
  // as major * 10 + minor, so 3.3 is 33. On this failure the window and context stay until the
  // next Open or the destructor closes them.
  if (epoxy_is_desktop_gl() == es || epoxy_gl_version() < need) {
    why = std::string("the driver offers ") + (epoxy_is_desktop_gl() ? "OpenGL " : "OpenGL ES ") +
          std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) + ", " + wanted +
          " is needed";
    return false;
  }
  GlDialect::Set(api);
  // Vsync paces interactive play; without it the frame loop sleeps instead.
  SDL_GL_SetSwapInterval(1);
  return true;
}

void DesktopWindow::ToggleFullscreen() {
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool DesktopWindow::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

int DesktopWindow::width() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int DesktopWindow::height() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h;
}
int DesktopWindow::pixelWidth() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}
int DesktopWindow::pixelHeight() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void DesktopWindow::ToPixels(float x, float y, float& px, float& py) const {
  int w = std::max(1, width()), h = std::max(1, height());
  int pw = pixelWidth(), ph = pixelHeight();
  px = x * static_cast<float>(pw) / static_cast<float>(w);
  // y is flipped as well as scaled: with a 400x800 window of 800x1600 pixels, (100, 200) becomes
  // (200, 1200).
  py = static_cast<float>(ph) - y * static_cast<float>(ph) / static_cast<float>(h);
}

}  // namespace tovrin
