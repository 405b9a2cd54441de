#pragma once
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "frontend/desktop/GlProgram.h"

namespace tovrin {

// The off-screen buffers a frame is drawn into. The 3D scene is drawn into
// a buffer of its own with depth, at a render scale (multisampled where the
// GPU can afford it), then resolved and drawn into the picture (scaled up
// and smoothed below full size), where the UI is drawn at full resolution.
// The picture is shown in the window or read back for a screenshot; play
// and screenshots share it, so both see the same pixels. A picture of the
// window's own size is the window's framebuffer itself: no copy of a whole
// screen each frame, and no buffer of its size on the side. The picture has
// no depth (neither the window nor a buffer of its own): what the UI draws
// needs none, and a software renderer fills a framebuffer without depth at
// about twice the speed, even with the depth test off.
//
// Only what OpenGL ES 3.0 allows is used: sized RGBA8 and DEPTH_COMPONENT24
// renderbuffers, and multisampled buffers resolved by a blit of the same
// size before any scaling.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Builds the program that scales the scene up; false with why.
  bool Init(std::string& why);
  // (Re)allocates what changed for this picture size, multisampling and
  // scene scale (0 < scale <= 1). samples falls back to 1 when the driver
  // refuses multisampling. False when no framebuffer can be made at all.
  bool Resize(int width, int height, int samples, float sceneScale);
  // The window's drawable size, before Resize and before each frame: a
  // picture of that size is drawn straight into the window, and one drawn
  // there moves to a buffer of its own when the window's size changes.
  // Without it, or in a window whose colour format differs from the
  // picture's, the picture always has a buffer of its own.
  void SetWindow(int pixelWidth, int pixelHeight);
  // Binds the scene's buffer with its viewport.
  void BindScene() const;
  // Resolves and draws the scene into the picture and binds the picture.
  void FinishScene();
  // Binds the picture with its viewport.
  void Bind() const;
  // The picture as RGBA, top row first.
  std::vector<unsigned char> ReadPixels() const;
  // Copies the picture into the window's framebuffer, scaled to fit and
  // centred (black bars when the shapes differ).
  void Present(int windowPixelWidth, int windowPixelHeight);

  int width() const { return picture_.width; }
  int height() const { return picture_.height; }
  int sceneWidth() const { return separateScene() ? scene_.width : picture_.width; }
  int sceneHeight() const { return separateScene() ? scene_.height : picture_.height; }
  int samples() const { return samples_; }
  float sceneScale() const { return scale_; }

 private:
  struct Buffer {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint texture = 0;  // the colour as a texture instead of a renderbuffer
    int width = 0, height = 0, samples = 1;
  };
  static void Free(Buffer& b);
  // A colour (and optionally depth) framebuffer; false when incomplete. A
  // single-sampled one may keep its colour in a texture, to be drawn from.
  static bool Build(Buffer& b, int width, int height, int samples, bool depth, bool texture = false);
  bool separateScene() const { return scene_.fbo != 0; }
  bool BuildPicture(int width, int height);

  Buffer picture_;  // full size, single-sampled, a texture without depth
  Buffer scene_;    // with depth, scaled and/or multisampled
  Buffer resolve_;  // single-sampled copy of a multisampled, scaled scene
  int samples_ = 0;
  float scale_ = 1;
  int windowW_ = 0, windowH_ = 0;
  bool windowFits_ = false;    // the window's framebuffer has the picture's formats
  bool windowServes_ = false;  // ... and may take this picture's scene
  bool inWindow_ = false;      // the picture is the window's framebuffer
  // The scene goes into the picture as a textured triangle: in a software
  // renderer a scaled blit costs several times as much.
  GlProgram upscale_;
  GLuint emptyVao_ = 0;
};

}  // namespace tovrin
