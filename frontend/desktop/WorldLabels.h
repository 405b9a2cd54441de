#pragma once
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "frontend/desktop/GlProgram.h"
#include "frontend/desktop/TextCache.h"

namespace eng {
class World;
}

namespace tovrin {

// Text in the 3D world, drawn after the scene's meshes against their depth:
// the scene's WorldText labels (the stairs' multipliers) and short pop-ups
// that rise and fade where something happened ("+1" on growth). Pop-ups
// face the camera; labels keep their object's facing.
class WorldLabels {
 public:
  struct View {
    eng::Mat4 viewProj{1};
    eng::Vec3 eye{0}, camRight{1, 0, 0}, camUp{0, 1, 0};
    eng::Vec3 fogColor{0.6f, 0.8f, 0.95f};
    eng::Vec2 fog{150, 420};
  };

  bool Init(std::string& why);
  void Pop(const std::string& text, const eng::Vec3& at, const eng::Color& color, float size = 1.0f);
  // dt advances the pop-ups.
  void Draw(eng::World& world, const View& v, TextCache& text, float dt);
  // Flat marks on growth pads ("+"), and sparks and confetti as small squares.
  struct Mark {
    eng::Vec3 center, right, up;  // half extents of the mark
    eng::Color color;
  };
  void DrawMarks(const View& v, TextCache& text, const std::vector<Mark>& pads, const std::vector<Mark>& bits);
  size_t popCount() const { return pops_.size(); }

 private:
  struct Vertex {
    float x, y, z, u, v;
  };
  struct Popup {
    std::string text;
    eng::Vec3 at;
    eng::Color color;
    float size, age;
  };
  void Quad(const TextCache::Texture& tex, const eng::Vec3& center, const eng::Vec3& right, const eng::Vec3& up,
            const eng::Color& c);

  GlProgram prog_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<Popup> pops_;
};

}  // namespace tovrin
