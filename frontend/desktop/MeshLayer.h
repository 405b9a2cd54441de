#pragma once
#include <epoxy/gl.h>

#include <string>

#include "frontend/desktop/GlProgram.h"

namespace tovrin {

// A buffer with depth for meshes drawn among the UI (skin previews), over a
// picture that has no depth of its own. The meshes are drawn into it with
// the picture's own projection, over transparent black, then laid over the
// picture premultiplied: what blends into the buffer blends into the picture
// the same way. The buffer covers only the part of the picture the meshes
// reach, and grows as needed; it goes once it has not been used for a while.
class MeshLayer {
 public:
  MeshLayer() = default;
  ~MeshLayer();
  MeshLayer(const MeshLayer&) = delete;
  MeshLayer& operator=(const MeshLayer&) = delete;

  // Binds the buffer, cleared, for the picture's pixels [x, x + w) x [y, y + h)
  // of a picture pictureW x pictureH: the viewport is the picture's, moved so
  // that the part lands on the buffer. False when no buffer can be made.
  bool Begin(int x, int y, int w, int h, int pictureW, int pictureH);
  // Lays the part over the framebuffer that was bound before Begin.
  void End();
  // Once a frame: lets the buffer go after some frames unused.
  void Tick();

 private:
  void Free();
  bool Ready();  // builds the program on first use
  GlProgram over_;
  bool broken_ = false;  // the program would not build: draw without a layer
  GLuint emptyVao_ = 0;
  GLuint fbo_ = 0, texture_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;    // the buffer's size
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;  // the part in use
  GLint previous_ = 0;           // framebuffer bound before Begin
  int idle_ = 0;                 // frames since the last use
};

}  // namespace tovrin
