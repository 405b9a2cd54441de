#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace tovrin {

// Weight for what happens in a run, drawn by the desktop alone: it reads the
// scene and the trace's sounds and changes nothing the game sees. Coins turn
// and shine, saws spin, growth pads pulse and carry "+" marks, a cut flashes
// the stick and shakes the view (added on top of the camera's own placement),
// thrown-off segments tumble away, sparks burst at the wheels, "+1" rises on
// growth and confetti flies at a win.
class FeelFx {
 public:
  struct Bit {  // one spark or piece of confetti
    eng::Vec3 pos, vel;
    eng::Color color;
    float size, age, life;
  };
  struct Pop {
    std::string text;
    eng::Vec3 at;
    eng::Color color;
    float size;
  };
  struct Pad {  // the top of a growth pad: centre, half extents across and along
    eng::Vec3 center, across, along;
  };

  // A sound that started (the trace's "sound" events).
  void OnSound(const std::string& name, eng::World& world);
  // Once a frame, before the scene is drawn.
  void BeginFrame(double now, float dt);
  // One mesh about to be drawn: its placement and colour may change.
  void Adjust(eng::GameObject& go, eng::Mat4& model, eng::Vec4& color);

  // The view's offset this frame, in the camera's right and up.
  eng::Vec2 Shake() const;
  const std::vector<Bit>& bits() const { return bits_; }
  const std::vector<Pad>& pads() const { return pads_; }
  std::vector<Pop> TakePops() { return std::move(pops_); }

 private:
  void Burst(const eng::Vec3& at, int count, bool confetti);
  float Rand();

  double now_ = 0;
  float shakeLeft_ = 0, shakeTime_ = 0, shakeAmp_ = 0;
  float flash_ = 0;
  std::vector<Bit> bits_;
  std::vector<Pop> pops_;
  std::vector<Pad> pads_;
  std::unordered_map<const eng::GameObject*, double> thrown_;  // piece -> when it came off
  uint32_t seed_ = 0x2468ace1u;
};

}  // namespace tovrin
