#include "frontend/desktop/RenderTarget.h"

#include <algorithm>
#include <cstring>

namespace tovrin {

RenderTarget::~RenderTarget() { Free(); }

void RenderTarget::Free() {
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  GLuint rbs[] = {msColor_, msDepth_, color_};
  for (GLuint rb : rbs)
    if (rb) glDeleteRenderbuffers(1, &rb);
  msFbo_ = msColor_ = msDepth_ = fbo_ = color_ = 0;
}

bool RenderTarget::Build(int samples) {
  Free();
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;

  glGenFramebuffers(1, &msFbo_);
  glGenRenderbuffers(1, &msColor_);
  glGenRenderbuffers(1, &msDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

bool RenderTarget::Resize(int width, int height, int samples) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_ && msFbo_) return true;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) {
    Free();
    width_ = height_ = samples_ = 0;
    return false;
  }
  width_ = width;
  height_ = height;
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
  if (Build(samples_)) return true;
  samples_ = 1;
  if (Build(1)) return true;
  samples_ = 0;
  Free();
  return false;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  glViewport(0, 0, width_, height_);
}

void RenderTarget::Resolve() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<unsigned char> RenderTarget::ReadPixels() const {
  std::vector<unsigned char> px(static_cast<size_t>(width_) * height_ * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL reads bottom row first.
  size_t row = static_cast<size_t>(width_) * 4;
  std::vector<unsigned char> tmp(row);
  for (int y = 0; y < height_ / 2; ++y) {
    unsigned char* a = px.data() + row * y;
    unsigned char* b = px.data() + row * (height_ - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // The picture is opaque whatever blending left in the alpha channel.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

void RenderTarget::Present(int ww, int wh) const {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, ww, wh);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (width_ <= 0 || height_ <= 0 || ww <= 0 || wh <= 0) return;
  float s = std::min(static_cast<float>(ww) / width_, static_cast<float>(wh) / height_);
  int dw = static_cast<int>(width_ * s + 0.5f), dh = static_cast<int>(height_ * s + 0.5f);
  int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, width_, height_, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                    (dw == width_ && dh == height_) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace tovrin
