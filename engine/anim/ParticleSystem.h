#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/anim/Particle.h"
#include "engine/anim/ParticleRange.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Sprays particles from its object, in world space, after each frame's
// updates (game time). A cycle lasts duration() seconds: it opens with a
// burst of burstCount particles and emits rateOverTime per second; looping
// starts the next cycle (with its burst), otherwise emission stops and the
// system keeps playing until its last particle has died.
// Each particle leaves in a random direction within shapeAngle degrees of
// the object's up axis, from within shapeRadius of its position, with a
// start speed, size and lifetime picked in their ranges; gravity pulls it
// down by 9.81 x gravityModifier. The randomness comes from the system's
// own generator, restarted from seed() by every Play(): the same seed gives
// the same particles, and effects never disturb the game's shared Random.
// playOnAwake plays whenever the object becomes active; deactivating the
// object stops and clears the system.
//
// Template fields: "duration", "loop", "playOnAwake", "startLifetime",
// "startSpeed", "startSize" (a number or [min, max]), "startColor",
// "gravityModifier", "rateOverTime", "burstCount", "maxParticles", "seed",
// "shapeAngle", "shapeRadius", "enabled".
class ParticleSystem : public Behaviour {
  ENG_COMPONENT(ParticleSystem)
 public:
  // Starts a new cycle from the seed; nothing when already emitting.
  void Play();
  // Stops emitting; live particles run out their lives unless clear is true.
  void Stop(bool clear = false);
  // Removes every live particle.
  void Clear();
  // Adds count particles at once (capped at maxParticles).
  void Emit(int count);
  // Advances the system by dt seconds (LateUpdate does it while playing).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  float time() const { return time_; }  // seconds into the current cycle
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  float duration() const { return duration_; }
  void SetDuration(float d) { duration_ = d > 0.001f ? d : 0.001f; }
  bool loop() const { return loop_; }
  void SetLoop(bool v) { loop_ = v; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  const ParticleRange& startLifetime() const { return startLifetime_; }
  void SetStartLifetime(ParticleRange r) { startLifetime_ = r; }
  const ParticleRange& startSpeed() const { return startSpeed_; }
  void SetStartSpeed(ParticleRange r) { startSpeed_ = r; }
  const ParticleRange& startSize() const { return startSize_; }
  void SetStartSize(ParticleRange r) { startSize_ = r; }
  const Color& startColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  float gravityModifier() const { return gravityModifier_; }
  void SetGravityModifier(float g) { gravityModifier_ = g; }
  float rateOverTime() const { return rateOverTime_; }
  void SetRateOverTime(float r) { rateOverTime_ = r < 0 ? 0 : r; }
  int burstCount() const { return burstCount_; }
  void SetBurstCount(int n) { burstCount_ = n < 0 ? 0 : n; }
  int maxParticles() const { return maxParticles_; }
  void SetMaxParticles(int n) { maxParticles_ = n < 0 ? 0 : n; }
  uint32_t seed() const { return seed_; }
  void SetSeed(uint32_t s) { seed_ = s; }
  float shapeAngle() const { return shapeAngle_; }
  void SetShapeAngle(float a) { shapeAngle_ = a; }
  float shapeRadius() const { return shapeRadius_; }
  void SetShapeRadius(float r) { shapeRadius_ = r; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  void Reseed();
  uint32_t Next();
  float Unit();  // [0, 1)

  float duration_ = 5;
  bool loop_ = true;
  bool playOnAwake_ = true;
  ParticleRange startLifetime_{5, 5};
  ParticleRange startSpeed_{5, 5};
  ParticleRange startSize_{1, 1};
  Color startColor_;
  float gravityModifier_ = 0;
  float rateOverTime_ = 10;
  int burstCount_ = 0;
  int maxParticles_ = 1000;
  uint32_t seed_ = 1;
  float shapeAngle_ = 25;
  float shapeRadius_ = 0;

  bool playing_ = false;
  bool emitting_ = false;
  bool burstPending_ = false;
  float time_ = 0;
  float emitCredit_ = 0;
  std::array<uint32_t, 4> rng_{};
  std::vector<Particle> particles_;
};

}  // namespace eng
