#include "frontend/desktop/RenderTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontend/desktop/GlDialect.h"
#include "frontend/desktop/TexturedRect.h"

namespace tovrin {

RenderTarget::~RenderTarget() {
  Free(picture_);
  Free(scene_);
  Free(resolve_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool RenderTarget::Init(std::string& why) {
  if (!upscale_.Build(kTexturedRectVs, kTexturedRectFs, why)) return false;
  glGenVertexArrays(1, &emptyVao_);
  // The window stands in for the picture when its colour has the picture's
  // own format. It needs no depth: the scene has a buffer of its own, and the
  // UI is drawn without one.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const GLenum colour = GlDialect::es() ? GL_BACK : GL_BACK_LEFT;
  GLint red = 0, green = 0, blue = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, colour, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, colour, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &green);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, colour, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &blue);
  bool unknown = false;  // a driver that cannot say: keep to buffers of our own
  while (glGetError() != GL_NO_ERROR) unknown = true;
  windowFits_ = !unknown && red == 8 && green == 8 && blue == 8;
  return true;
}

void RenderTarget::Free(Buffer& b) {
  if (b.fbo) glDeleteFramebuffers(1, &b.fbo);
  if (b.color) glDeleteRenderbuffers(1, &b.color);
  if (b.depth) glDeleteRenderbuffers(1, &b.depth);
  if (b.texture) glDeleteTextures(1, &b.texture);
  b = Buffer{};
}

bool RenderTarget::Build(Buffer& b, int width, int height, int samples, bool depth, bool texture) {
  Free(b);
  b.width = width;
  b.height = height;
  b.samples = samples;
  glGenFramebuffers(1, &b.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
  if (texture && samples == 1) {
    glGenTextures(1, &b.texture);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    // Desktop GL keeps the colour in the window's own byte order (blue
    // first): a software renderer then reads it back into the window at
    // half the cost of converting every texel.
    if (GlDialect::es()) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.texture, 0);
  } else {
    glGenRenderbuffers(1, &b.color);
    glBindRenderbuffer(GL_RENDERBUFFER, b.color);
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
  }
  if (depth) {
    glGenRenderbuffers(1, &b.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) Free(b);
  return ok;
}

bool RenderTarget::Resize(int width, int height, int samples, float sceneScale) {
  width = std::max(1, width);
  height = std::max(1, height);
  sceneScale = std::clamp(sceneScale, 0.05f, 1.0f);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) {
    Free(picture_);
    inWindow_ = false;
    Free(scene_);
    Free(resolve_);
    samples_ = 0;
    return false;
  }
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
  int sw = std::max(1, static_cast<int>(std::lround(width * sceneScale)));
  int sh = std::max(1, static_cast<int>(std::lround(height * sceneScale)));

  const bool scaled = sw != width || sh != height;
  // OpenGL ES resolves a multisampled buffer only into one of the very same
  // format, which a window's need not be.
  windowServes_ = windowFits_ && !(GlDialect::es() && samples > 1 && !scaled);
  if (!BuildPicture(width, height)) {
    Free(scene_);
    Free(resolve_);
    samples_ = 0;
    return false;
  }
  scale_ = sceneScale;
  if (scene_.fbo == 0 || scene_.width != sw || scene_.height != sh || scene_.samples != samples) {
    bool built = Build(scene_, sw, sh, samples, true, true);
    if (!built && samples > 1) {
      samples = 1;  // the driver refused multisampling
      built = Build(scene_, sw, sh, 1, true, true);
    }
    if (!built) {
      Free(resolve_);
      samples_ = 0;
      return false;
    }
  }
  if (scene_.texture) {
    // Drawn into the picture texel for pixel at full size, smoothed when scaled up.
    const GLint filter = scaled ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, scene_.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  samples_ = samples;
  if (samples > 1 && scaled) {
    if (resolve_.fbo == 0 || resolve_.width != sw || resolve_.height != sh) Build(resolve_, sw, sh, 1, false, true);
  } else {
    Free(resolve_);
  }
  return true;
}

bool RenderTarget::BuildPicture(int width, int height) {
  if (windowServes_ && width == windowW_ && height == windowH_) {
    if (!inWindow_) Free(picture_);
    inWindow_ = true;
    picture_.width = width;
    picture_.height = height;
    return true;
  }
  if (!inWindow_ && picture_.fbo != 0 && picture_.width == width && picture_.height == height) return true;
  inWindow_ = false;
  return Build(picture_, width, height, 1, false, true);
}

void RenderTarget::SetWindow(int pixelWidth, int pixelHeight) {
  if (pixelWidth == windowW_ && pixelHeight == windowH_) return;
  windowW_ = pixelWidth;
  windowH_ = pixelHeight;
  if (inWindow_ && !BuildPicture(picture_.width, picture_.height)) {
    Free(scene_);
    Free(resolve_);
    samples_ = 0;
  }
}

void RenderTarget::BindScene() const {
  const Buffer& b = separateScene() ? scene_ : picture_;
  glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
  glViewport(0, 0, b.width, b.height);
}

void RenderTarget::FinishScene() {
  const Buffer* from = &scene_;
  const bool fullSize = scene_.width == picture_.width && scene_.height == picture_.height;
  if (scene_.samples > 1) {
    // A multisampled buffer resolves only into one of its own size: the
    // picture itself at full size, else the single-sampled copy. A
    // single-sampled scene goes over as the textured rectangle below,
    // texel for pixel at full size, which a software renderer copies row by
    // row as it would a blit; a blit would have it build its blit code
    // (on every start: it keeps none of it) besides the rectangle's.
    const Buffer* into = fullSize ? &picture_ : &resolve_;
    if (!fullSize && !resolve_.fbo) {
      Bind();
      return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into->fbo);
    glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, scene_.width, scene_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    if (fullSize) {
      Bind();
      return;
    }
    from = &resolve_;
  }
  Bind();
  if (!from->texture) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  upscale_.Use();
  upscale_.Set("uTexture", 0);
  upscale_.Set("uPart", eng::Vec2(1, 1));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, from->texture);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, kTexturedRectVertices);
  glBindVertexArray(0);
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, picture_.fbo);
  glViewport(0, 0, picture_.width, picture_.height);
}

std::vector<unsigned char> RenderTarget::ReadPixels() const {
  const int w = picture_.width, h = picture_.height;
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  // (In the window: its back buffer, the frame not yet shown.)
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL reads bottom row first.
  size_t row = static_cast<size_t>(w) * 4;
  std::vector<unsigned char> tmp(row);
  for (int y = 0; y < h / 2; ++y) {
    unsigned char* a = px.data() + row * y;
    unsigned char* b = px.data() + row * (h - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // The picture is opaque whatever blending left in the alpha channel.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

void RenderTarget::Present(int ww, int wh) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (inWindow_) return;  // drawn there already
  const int w = picture_.width, h = picture_.height;
  if (w <= 0 || h <= 0 || ww <= 0 || wh <= 0 || !picture_.texture) {
    glViewport(0, 0, std::max(ww, 0), std::max(wh, 0));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  float s = std::min(static_cast<float>(ww) / w, static_cast<float>(wh) / h);
  int dw = static_cast<int>(w * s + 0.5f), dh = static_cast<int>(h * s + 0.5f);
  int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  if (dw != ww || dh != wh) {
    glViewport(0, 0, ww, wh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // A textured triangle rather than a blit: a software renderer builds its
  // blit code on first use, which alone costs a first frame some 60 ms;
  // this program is the scene's own upscale, already built.
  glViewport(dx, dy, dw, dh);
  const GLint filter = dw == w && dh == h ? GL_NEAREST : GL_LINEAR;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture_.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  upscale_.Use();
  upscale_.Set("uTexture", 0);
  upscale_.Set("uPart", eng::Vec2(1, 1));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, kTexturedRectVertices);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace tovrin
