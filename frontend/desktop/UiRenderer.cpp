/*
 * Turns a list of UI items into one vertex batch and draws it in list order. Draw walks the items:
 * Use opens a new run when the texture changes, Quad appends six vertices to the latest run, and
 * at the end Upload sends the whole batch and each filled run becomes one draw call. Colours are
 * premultiplied on the CPU to suit the shader and the blend mode. Init has to succeed before Draw,
 * and it, Draw and the destructor all need the GL context current.
 */
#include "frontend/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace tovrin {
namespace {

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Textures and vertex colours are premultiplied.
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  fragColor = texture(uTex, vUv) * vColor;
}
)";

}  // namespace

UiRenderer::~UiRenderer() {
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(std::string& why) {
  if (!program_.Build(kUiVs, kUiFs, why)) return false;
  std::string fontWhy;
  // A font failure is logged but does not fail Init: Draw then skips text items and still draws
  // images and plain rects.
  textOk_ = text_.Init(fontWhy);
  if (!textOk_) eng::log::Error("text will not be drawn: " + fontWhy);

  // One white texel times the vertex colour is that colour, so plain rects share the shader and
  // the batch with sprites.
  const unsigned char px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // GL's default minification filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // Offsets follow Vertex, eight floats of 32 bytes: position at 0, uv at 8, colour at 16. A
  // change to Vertex has to be made here too.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// Wrap width 0 is what Draw also passes for a rect at most 1 pixel wide. On false, w and h keep
// their old values.
bool UiRenderer::Measure(const std::string& s, int pixelSize, bool bold, int& w, int& h) {
  const TextCache::Texture* t = text_.Get(s, pixelSize, bold, 0, TextCache::Align::Left);
  if (!t) return false;
  w = t->width;
  h = t->height;
  return true;
}

// Must come before Quad, which adds to runs_.back(). The check for empty runs makes the first call
// of a Draw open a run whatever current_ holds.
void UiRenderer::Use(GLuint texture) {
  if (texture == current_ && !runs_.empty()) return;
  GLint first = static_cast<GLint>(batch_.size());
  if (!runs_.empty() && runs_.back().count == 0) runs_.pop_back();
  runs_.push_back({texture, first, 0});
  current_ = texture;
}

void UiRenderer::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      const eng::Color& c) {
  // Alpha is clamped before it scales the colour, so coverage and colour agree: (1, 0.5, 0) at
  // alpha 0.5 is stored as (0.5, 0.25, 0, 0.5).
  float a = std::clamp(c.a, 0.0f, 1.0f);
  float r = c.r * a, g = c.g * a, b = c.b * a;
  Vertex p00{x0, y0, u0, v0, r, g, b, a}, p10{x1, y0, u1, v0, r, g, b, a}, p11{x1, y1, u1, v1, r, g, b, a},
      p01{x0, y1, u0, v1, r, g, b, a};
  batch_.insert(batch_.end(), {p00, p10, p11, p00, p11, p01});
  runs_.back().count += 6;
}

void UiRenderer::Upload() {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Fresh storage each time: rewriting a buffer that queued draws still
  // read makes a software renderer finish the whole frame so far first.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
               GL_STREAM_DRAW);
}

void UiRenderer::Draw(const std::vector<eng::UIDrawItem>& items, int width, int height) {
  if (items.empty() || width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The source factor is ONE because the colour already carries its alpha; SRC_ALPHA would apply
  // it twice and darken soft edges.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  program_.Set("uScreen", eng::Vec2(static_cast<float>(width), static_cast<float>(height)));
  program_.Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  batch_.clear();
  runs_.clear();
  current_ = 0;

  for (const eng::UIDrawItem& it : items) {
    // 0.002 is about half a step of an 8-bit channel (0.5 / 255), so what is skipped would hardly
    // show.
    if (it.color.a <= 0.002f) continue;
    const eng::Rect& r = it.rect;
    if (it.kind == eng::UIDrawItem::Kind::Image) {
      if (r.width <= 0 || r.height <= 0) continue;
      // No sprite, or a sprite without pixels, gives 0 and falls back to the white texel: a solid
      // rect in the item's colour.
      GLuint tex = it.sprite ? textures_.Get(it.sprite) : 0;
      Use(tex ? tex : white_);
      // Textures keep the sprite's top row at v = 0; the item's uv has (0, 0) at the bottom.
      Quad(r.x, r.y, r.x + r.width, r.y + r.height, it.uv.x, 1.0f - it.uv.y, it.uv.x + it.uv.width,
           1.0f - (it.uv.y + it.uv.height), it.color);
    } else {
      if (!textOk_ || it.text.empty()) continue;
      eng::Vec2 f = eng::AnchorFraction(it.alignment);
      // Align sets the lines against each other inside the texture; the fractions in f then place
      // the finished block in the rect.
      TextCache::Align align = f.x < 0.25f ? TextCache::Align::Left : f.x > 0.75f ? TextCache::Align::Right
                                                                                   : TextCache::Align::Center;
      int size = static_cast<int>(std::lround(it.fontSize));
      // A fractional width is rounded up, so a rect 100.2 wide wraps at 101 rather than losing
      // part of a pixel.
      int wrap = r.width > 1 ? static_cast<int>(std::ceil(r.width)) : 0;
      const TextCache::Texture* t = text_.Get(it.text, size, it.bold, wrap, align);
      if (!t) continue;
      float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
      // Anchor fractions: x 0 left .. 1 right; y 0 top .. 1 bottom.
      float x = std::round(r.x + (r.width - tw) * f.x);
      // Screen y grows upwards while f.y counts from the top, hence 1 - f.y. With r.y = 100,
      // height 50, text 20 high and f.y = 0, y is 130 and the text ends at 150, the rect's top.
      // Rounding keeps texels on whole pixels.
      float y = std::round(r.y + (r.height - th) * (1.0f - f.y));
      Use(t->texture);
      // v runs from 1 at the lower edge to 0 at the upper one, which puts the texture's first row
      // on top.
      Quad(x, y, x + tw, y + th, 0, 1, 1, 0, it.color);
    }
  }
  if (!batch_.empty()) {
    Upload();
    for (const Run& run : runs_) {
      if (run.count == 0) continue;
      glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture : white_);
      glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
  }
  // Blending is switched off again, but depth test and culling stay disabled: a 3D pass that
  // follows has to enable what it needs.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void UiRenderer::EndFrame() {
  text_.EndFrame();
  // Sprite textures are swept on every 300th frame, about five seconds at 60 frames a second; the
  // text cache is told of each frame.
  if (++frame_ % 300 == 0) textures_.Sweep();
}

}  // namespace tovrin
