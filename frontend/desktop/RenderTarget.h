#pragma once
#include <epoxy/gl.h>

#include <vector>

namespace tovrin {

// The off-screen picture every frame is drawn into: a multisampled colour
// and depth buffer, resolved into a plain one that is shown in the window or
// read back for a screenshot. Interactive play and screenshots share it, so
// both see the same pixels.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)allocates for this size; samples falls back to 1 when the driver
  // refuses multisampling. False when no framebuffer can be made at all.
  bool Resize(int width, int height, int samples);
  void Bind() const;
  // Resolves the multisampled picture into the plain one.
  void Resolve();
  // The resolved picture as RGBA, top row first.
  std::vector<unsigned char> ReadPixels() const;
  // Copies the resolved picture into the window's framebuffer, scaled to fit
  // and centred (black bars when the shapes differ).
  void Present(int windowPixelWidth, int windowPixelHeight) const;

  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }

 private:
  void Free();
  bool Build(int samples);

  int width_ = 0, height_ = 0, samples_ = 0;
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  GLuint fbo_ = 0, color_ = 0;
};

}  // namespace tovrin
