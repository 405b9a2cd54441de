/*
 * Draws meshes into an offscreen colour and depth buffer, then blends the result over the
 * framebuffer that was bound before. Begin saves that binding, makes or enlarges the buffer and
 * sets the viewport; the caller draws; End restores the binding and lays the part down. End relies
 * on what a successful Begin stored, so the two go in pairs. Tick counts the frames between uses
 * and frees the buffer, while the program stays built.
 */
#include "frontend/desktop/MeshLayer.h"

#include <algorithm>

#include "frontend/desktop/TexturedRect.h"

namespace tovrin {
namespace {

constexpr int kIdleFrames = 120;

}  // namespace

MeshLayer::~MeshLayer() {
  Free();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool MeshLayer::Ready() {
  // The program waits for the first use: most frames have no meshes in the
  // UI, and a start compiles no more than it draws.
  if (emptyVao_) return true;
  // A failed build is remembered, so it is not tried again on every frame.
  if (broken_) return false;
  std::string why;
  if (!over_.Build(kTexturedRectVs, kTexturedRectFs, why)) {
    broken_ = true;
    return false;
  }
  glGenVertexArrays(1, &emptyVao_);
  return true;
}

void MeshLayer::Free() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = texture_ = depth_ = 0;
  width_ = height_ = 0;
}

bool MeshLayer::Begin(int x, int y, int w, int h, int pictureW, int pictureH) {
  if (w <= 0 || h <= 0 || !Ready()) return false;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_);
  idle_ = 0;
  if (w > width_ || h > height_) {
    // Each side grows separately and keeps its larger size: a 200 x 50 buffer asked for 100 x 80
    // becomes 200 x 80.
    int bw = std::max(w, width_), bh = std::max(h, height_);
    Free();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bw, bh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, bw, bh);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) {
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
      Free();
      return false;
    }
    width_ = bw;
    height_ = bh;
  }
  x_ = x;
  y_ = y;
  w_ = w;
  h_ = h;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // glClear obeys the scissor box and the depth mask; left as the picture set them, they could
  // keep old pixels or depths in the buffer.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With x = 300, the picture's column 310 lands on the buffer's column 10.
  glViewport(-x, -y, pictureW, pictureH);
  return true;
}

void MeshLayer::End() {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
  glViewport(x_, y_, w_, h_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  over_.Use();
  over_.Set("uTexture", 0);
  // Only this corner of the buffer holds the part: 100 x 80 in a 200 x 80 buffer gives (0.5, 1).
  over_.Set("uPart", eng::Vec2(static_cast<float>(w_) / static_cast<float>(width_),
                               static_cast<float>(h_) / static_cast<float>(height_)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, kTexturedRectVertices);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
}

void MeshLayer::Tick() {
  // Begin resets the count, so the buffer goes on the 121st Tick after its last use.
  if (fbo_ && ++idle_ > kIdleFrames) Free();
}

}  // namespace tovrin
