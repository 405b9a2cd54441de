/*
 * Emits and moves simple particles, driven by LateUpdate for as long as playing_ is set. Simulate
 * first ages, drops and moves the live particles and then emits, so a new particle stays at its
 * start point until the next step. emitting_ means new particles may still appear, while playing_
 * stays true until the last live one is gone. Random draws come from the system's own generator,
 * which Play reseeds, so equal settings and time steps repeat the same effect.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace eng {
ENG_REGISTER_COMPONENT(ParticleSystem);

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kGravity = 9.81f;

// A number sets both ends, so 2 becomes 2..2. A missing key is silent, a malformed one warns, and
// both leave out as it was.
bool ReadRange(const nlohmann::json& f, const char* key, ParticleRange& out, LoadContext& ctx) {
  auto it = f.find(key);
  if (it == f.end()) return false;
  if (it->is_number()) {
    out.min = out.max = it->get<float>();
    return true;
  }
  if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
  }
  ctx.Warn(std::string("field \"") + key + "\" should be a number or [min, max], got " + it->dump());
  return false;
}
}  // namespace

// xorshift128, seeded like the shared generator, but private to the system.
void ParticleSystem::Reseed() {
  rng_[0] = seed_;
  for (int i = 1; i < 4; ++i) rng_[i] = rng_[i - 1] * 1812433253u + 1u;
  // An all-zero state would make the generator return 0 forever.
  if ((rng_[0] | rng_[1] | rng_[2] | rng_[3]) == 0) rng_[3] = 1;
}

uint32_t ParticleSystem::Next() {
  uint32_t t = rng_[0] ^ (rng_[0] << 11);
  rng_[0] = rng_[1];
  rng_[1] = rng_[2];
  rng_[2] = rng_[3];
  rng_[3] = rng_[3] ^ (rng_[3] >> 19) ^ t ^ (t >> 8);
  return rng_[3];
}

// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
float ParticleSystem::Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

void ParticleSystem::Play() {
  // Does nothing during emission; after a Stop it starts over, keeping particles still alive.
  if (emitting_) return;
  Reseed();
  emitting_ = playing_ = true;
  burstPending_ = true;
  time_ = 0;
  emitCredit_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  burstPending_ = false;
  if (clear) particles_.clear();
  // Without clear, the remaining particles keep being simulated until they die.
  playing_ = !particles_.empty();
}

void ParticleSystem::Clear() {
  particles_.clear();
  playing_ = emitting_;
}

void ParticleSystem::Emit(int count) {
  if (!owner_ || count <= 0) return;
  const Vec3 origin = transform().position();
  const Quat rot = transform().rotation();
  // An angle of 0 sends everything along local up, 90 fills the half sphere and 180 the whole one.
  const float cosMax = std::cos(std::clamp(shapeAngle_, 0.0f, 180.0f) * kDeg2Rad);
  // Only the free room is filled: with a maximum of 100 and 95 alive, a request for 10 emits 5.
  count = std::min(count, maxParticles_ - static_cast<int>(particles_.size()));
  for (int i = 0; i < count; ++i) {
    // A uniform direction within the cone around local up, then a point on a disc across it.
    float cosT = 1 - Unit() * (1 - cosMax);
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = kTwoPi * Unit();
    Vec3 dir(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
    // The square root spreads points evenly over the disc's area; a draw of 0.25 lands at half the
    // radius, which encloses a quarter of the area.
    float r = shapeRadius_ * std::sqrt(Unit());
    float psi = kTwoPi * Unit();
    Particle p;
    p.position = origin + rot * Vec3(r * std::cos(psi), 0, r * std::sin(psi));
    p.velocity = rot * dir * startSpeed_.At(Unit());
    // The order of the draws is part of the look: moving one changes what a given seed produces.
    p.size = startSize_.At(Unit());
    p.lifetime = startLifetime_.At(Unit());
    p.color = startColor_;
    particles_.push_back(p);
  }
  if (count > 0) playing_ = true;
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) return;
  // One pass: age every particle, drop the dead ones (keeping the order), move the rest.
  const float fall = kGravity * gravityModifier_ * dt;
  auto out = particles_.begin();
  for (auto it = particles_.begin(); it != particles_.end(); ++it) {
    Particle& p = *it;
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    // Velocity changes before position, so this step's fall already counts in the move.
    p.velocity.y -= fall;
    p.position += p.velocity * dt;
    if (out != it) *out = p;
    ++out;
  }
  particles_.erase(out, particles_.end());
  if (emitting_) {
    if (burstPending_) {
      burstPending_ = false;
      Emit(burstCount_);
    }
    // The fraction is carried between steps: at 10 per second and steps of 0.016 s, each adds
    // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
    emitCredit_ += rateOverTime_ * dt;
    int n = static_cast<int>(emitCredit_);
    emitCredit_ -= static_cast<float>(n);
    Emit(n);
    time_ += dt;
    if (time_ >= duration_) {
      if (loop_) {
        // Keeps the overshoot, so 5.02 with a duration of 5 continues at 0.02. The new cycle's
        // burst goes out on the next step.
        time_ = std::fmod(time_, duration_);
        burstPending_ = true;
      } else {
        emitting_ = false;
      }
    }
  }
  playing_ = emitting_ || !particles_.empty();
}

void ParticleSystem::OnEnable() {
  if (playOnAwake_) Play();
}

// Clears the particles too, so none of the old ones reappear when it is enabled again.
void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::LateUpdate() {
  if (playing_) Simulate(Time::deltaTime());
}

void ParticleSystem::Load(const nlohmann::json& f, LoadContext& ctx) {
  bool en = enabled();
  if (fields::Read(f, "enabled", en, &ctx)) SetEnabled(en);
  float v;
  int n;
  if (fields::Read(f, "duration", v, &ctx)) SetDuration(v);
  fields::Read(f, "loop", loop_, &ctx);
  fields::Read(f, "playOnAwake", playOnAwake_, &ctx);
  ReadRange(f, "startLifetime", startLifetime_, ctx);
  ReadRange(f, "startSpeed", startSpeed_, ctx);
  ReadRange(f, "startSize", startSize_, ctx);
  fields::Read(f, "startColor", startColor_, &ctx);
  fields::Read(f, "gravityModifier", gravityModifier_, &ctx);
  if (fields::Read(f, "rateOverTime", v, &ctx)) SetRateOverTime(v);
  if (fields::Read(f, "burstCount", n, &ctx)) SetBurstCount(n);
  if (fields::Read(f, "maxParticles", n, &ctx)) SetMaxParticles(n);
  if (fields::Read(f, "seed", n, &ctx)) SetSeed(static_cast<uint32_t>(n));
  fields::Read(f, "shapeAngle", shapeAngle_, &ctx);
  fields::Read(f, "shapeRadius", shapeRadius_, &ctx);
}

}  // namespace eng
