#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "frontend/desktop/GlProgram.h"
#include "frontend/desktop/MeshCache.h"

namespace eng {
class World;
}

namespace tovrin {

// The world around the road, drawn after the scene's opaque meshes and
// against their depth, so only what they leave uncovered is shaded: far
// scenery (islands, hills and clouds) laid out from the level number around
// wherever the road runs, a sea that reaches the horizon below the road, and
// a sky that darkens from the horizon up. None of it is a scene object: it has no
// colliders and the game never sees it, so runs play exactly the same with
// or without it. The far road, the sea and the scenery all fade into the
// horizon colour, which is the camera's clear colour.
class WorldPass {
 public:
  struct View {
    eng::Mat4 viewProj{1};
    eng::Vec3 eye{0};
    eng::Vec3 horizon{0.6f, 0.8f, 0.95f};  // the camera's clear colour; also the fog's
    eng::Vec2 fog{150, 420};               // fog start and full distance
    float farPlane = 1000;
  };

  WorldPass() = default;
  ~WorldPass();
  WorldPass(const WorldPass&) = delete;
  WorldPass& operator=(const WorldPass&) = delete;

  bool Init(std::string& why);
  // Leaves depth testing on and blending off. The scenery is drawn with
  // lit, the program of the scene's own opaque meshes (kLitVertexShader, a
  // vec4 uColor, the fog): one program and one way of drawing for both, so
  // the driver builds its code once. lit's light, eye and fog are left as
  // this pass set them.
  void Draw(eng::World& world, const View& v, GlProgram& lit);

  // The scenery's layout for a road given as sample points: deterministic
  // in (level, points). Exposed for the look to be checked without a GPU.
  struct Piece {
    eng::Vec3 position, scale;
    eng::Vec3 color;
    float glow = 0;  // 0 shaded by the light, 1 flat colour
  };
  static std::vector<Piece> Layout(int level, const std::vector<eng::Vec3>& road);
  static constexpr float kSeaLevel = -7.0f;
  static constexpr float kClearance = 38.0f;  // no scenery nearer the road than this

 private:
  void Refresh(eng::World& world);

  GlProgram sky_, sea_;
  MeshCache meshes_;
  GLuint vao_ = 0, vbo_ = 0;  // the sea's square
  // The sky is a dome of directions around the eye, its colour worked out
  // per vertex: rings close together where the colour changes fastest.
  GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
  GLsizei skyIndexCount_ = 0;
  std::vector<Piece> pieces_;
  uint64_t layoutKey_ = 0;
};

}  // namespace tovrin
