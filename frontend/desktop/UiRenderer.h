#pragma once
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/ui/UIDrawItem.h"
#include "frontend/desktop/GlProgram.h"
#include "frontend/desktop/TextCache.h"
#include "frontend/desktop/TextureCache.h"

namespace tovrin {

// Draws UI items (screen pixels, origin bottom-left, back to front) over
// whatever is in the framebuffer: plain rects, sprites with their uv part,
// and text. Consecutive items on one texture go out in one draw call, and
// all of a Draw's vertices in one upload.
class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Init(std::string& why);
  void Draw(const std::vector<eng::UIDrawItem>& items, int width, int height);
  // Call once a frame after the last Draw.
  void EndFrame();

  TextCache& text() { return text_; }
  // Size in pixels a string takes, for overlays that centre their own text.
  bool Measure(const std::string& s, int pixelSize, bool bold, int& w, int& h);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  // A run of vertices drawn with one texture.
  struct Run {
    GLuint texture;
    GLint first;
    GLsizei count;
  };
  void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const eng::Color& c);
  void Use(GLuint texture);
  void Upload();

  GlProgram program_;
  TextureCache textures_;
  TextCache text_;
  bool textOk_ = false;
  GLuint white_ = 0, vao_ = 0, vbo_ = 0;
  GLuint current_ = 0;
  // One Draw's vertices go up in one upload into fresh storage, so the
  // driver never waits for the draws of an earlier upload to finish.
  std::vector<Vertex> batch_;
  std::vector<Run> runs_;
  long frame_ = 0;
};

}  // namespace tovrin
