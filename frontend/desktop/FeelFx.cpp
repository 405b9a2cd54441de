/*
 * Keeps short-lived effects going beside the game and applies them only to what is drawn. OnSound
 * starts shakes, flashes, bursts and pops; BeginFrame then ages them by the frame's time, and
 * Adjust changes the matrix and colour of one mesh at a time. BeginFrame has to come before the
 * frame's Adjust calls, because it sets the clock they animate by and empties the pad list they
 * fill.
 */
#include "frontend/desktop/FeelFx.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PlayerProxy.h"
#include "game/player/RollerStickProxy.h"
#include "game/player/TovrinPlayer.h"

namespace tovrin {
namespace {

constexpr float kFlashTime = 0.18f;
constexpr float kTumbleTime = 0.55f;

// The nearest object at or above go (up to a few levels) with this tag.
eng::GameObject* Tagged(eng::GameObject& go, const char* tag, int levels = 3) {
  // Looks at go itself and then at its ancestors, so with the default of 3 at most four objects
  // are tested.
  eng::Transform* t = &go.transform();
  for (int i = 0; t && i <= levels; ++i, t = t->parent())
    if (t->gameObject().CompareTag(tag)) return &t->gameObject();
  return nullptr;
}

bool UnderPlayer(eng::GameObject& go) {
  for (eng::Transform* t = &go.transform(); t; t = t->parent())
    if (t->gameObject().CompareTag("Player")) return true;
  return false;
}

// A turn about a point in world space: the centre is moved to the origin, the turn made, and the
// centre moved back.
eng::Mat4 About(const eng::Vec3& center, float degrees, const eng::Vec3& axis) {
  return glm::translate(eng::Mat4(1), center) * glm::rotate(eng::Mat4(1), glm::radians(degrees), axis) *
         glm::translate(eng::Mat4(1), -center);
}

}  // namespace

float FeelFx::Rand() {
  seed_ = seed_ * 1664525u + 1013904223u;
  // The top 24 bits divided by 2^24 give a value from 0 up to, but not including, 1, which a float
  // holds exactly. The seed is fixed, so the sequence repeats from run to run.
  return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void FeelFx::Burst(const eng::Vec3& at, int count, bool confetti) {
  const eng::Color confettiColors[] = {{1, 0.36f, 0.36f, 1}, {1, 0.82f, 0.25f, 1}, {0.35f, 0.8f, 1, 1},
                                       {0.45f, 0.9f, 0.45f, 1}, {0.75f, 0.45f, 1, 1}, {1, 1, 1, 1}};
  for (int i = 0; i < count; ++i) {
    float a = Rand() * 6.2831853f, up = confetti ? 6 + Rand() * 6 : 2 + Rand() * 4;
    float out = confetti ? 2 + Rand() * 4 : 2 + Rand() * 5;
    Bit b;
    b.pos = at;
    b.vel = eng::Vec3(std::cos(a) * out, up, std::sin(a) * out);
    b.color = confetti ? confettiColors[i % 6] : eng::Color{1, 0.65f + 0.3f * Rand(), 0.25f, 1};
    b.size = confetti ? 0.22f + 0.15f * Rand() : 0.12f + 0.12f * Rand();
    b.age = 0;
    // The lifetime also marks the kind: confetti lives at least 2.2 seconds and sparks at most
    // about 0.6, and BeginFrame tells them apart by life > 1. Keep the two ranges on their own
    // sides of 1.
    b.life = confetti ? 2.2f + Rand() : 0.35f + 0.25f * Rand();
    bits_.push_back(b);
  }
  // The oldest bits stand at the front, so they are the ones dropped when there are more than 600.
  if (bits_.size() > 600) bits_.erase(bits_.begin(), bits_.begin() + static_cast<long>(bits_.size() - 600));
}

void FeelFx::OnSound(const std::string& name, eng::World& world) {
  (void)world;
  PlayerCtrl* ctrl = PlayerCtrl::Instance();
  PlayerProxy* player = ctrl ? ctrl->CurPlayer() : nullptr;
  if (name == "cut") {
    // Both times are set together, since Shake fades by the ratio of what is left to the whole.
    shakeLeft_ = shakeTime_ = 0.28f;
    shakeAmp_ = 0.22f;
    flash_ = 1;
    if (auto* tp = dynamic_cast<TovrinPlayer*>(player); tp && tp->rollerStickProxy) {
      for (auto* w : {tp->rollerStickProxy->wheelL.get(), tp->rollerStickProxy->wheelR.get()})
        if (w) Burst(w->transform().position() + eng::Vec3(0, 0.3f, 0), 14, false);
    }
  } else if (name == "fail") {
    shakeLeft_ = shakeTime_ = 0.45f;
    shakeAmp_ = 0.4f;
  } else if (name == "grow" && player) {
    eng::Vec3 at = player->transform().position() + eng::Vec3(0, 1.2f, 0);
    if (player->human) at = player->human->transform().position() + eng::Vec3(0, 2.4f, 0);
    pops_.push_back({"+1", at, {0.55f, 1, 0.45f, 1}, 1.1f});
  } else if (name == "win" && player) {
    eng::Vec3 at = player->transform().position() + eng::Vec3(0, 3, 0);
    if (player->human) at = player->human->transform().position() + eng::Vec3(0, 2, 0);
    Burst(at, 140, true);
  }
}

void FeelFx::BeginFrame(double now, float dt) {
  now_ = now;
  pads_.clear();
  if (shakeLeft_ > 0) shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
  // A full flash of 1 runs down to 0 in kFlashTime seconds, whatever the frame rate.
  flash_ = std::max(0.0f, flash_ - dt / kFlashTime);
  for (Bit& b : bits_) {
    b.age += dt;
    b.vel.y -= 9.81f * dt * (b.life > 1 ? 0.35f : 1.0f);  // confetti floats
    // Drag as a power of dt: confetti keeps 35% of its speed after each second, however many
    // frames that second has.
    if (b.life > 1) b.vel *= std::pow(0.35f, dt);
    b.pos += b.vel * dt;
  }
  bits_.erase(std::remove_if(bits_.begin(), bits_.end(), [](const Bit& b) { return b.age >= b.life; }), bits_.end());
  // Pieces that went back to the pool are forgotten.
  for (auto it = thrown_.begin(); it != thrown_.end();)
    it = now - it->second > 30 ? thrown_.erase(it) : std::next(it);
}

eng::Vec2 FeelFx::Shake() const {
  if (shakeLeft_ <= 0 || shakeTime_ <= 0) return {0, 0};
  float k = shakeLeft_ / shakeTime_, t = static_cast<float>(now_);
  // The strength falls with the square of the time left: halfway through a cut's shake it is 0.22
  // * 0.25 = 0.055. Two different frequencies keep the view from swinging along one straight line.
  return eng::Vec2(std::sin(t * 61.0f), std::sin(t * 47.0f + 1.3f)) * (shakeAmp_ * k * k);
}

// The first match wins, in the order coin, saw, growth pad, thrown piece, flash. The matrices are
// multiplied on the left, so each movement happens in world space after the mesh's own placement.
void FeelFx::Adjust(eng::GameObject& go, eng::Mat4& model, eng::Vec4& color) {
  const float t = static_cast<float>(now_);
  if (eng::GameObject* coin = Tagged(go, "Coin")) {
    model = About(coin->transform().position(), t * 220.0f, eng::Vec3(0, 1, 0)) * model;
    color = eng::Vec4(1.0f, 0.8f, 0.2f, color.a) * eng::Vec4(1.25f, 1.25f, 1.25f, 1);
    return;
  }
  if (eng::GameObject* saw = Tagged(go, "Saw")) {
    eng::Transform* blade = saw->transform().Find("model");
    if (blade) {
      eng::Mat4 b = blade->localToWorldMatrix();
      // Column 1 of the blade's world matrix is its local y axis and column 3 its position. An
      // axis of almost no length cannot be normalized, so such a blade stays still.
      eng::Vec3 axis = eng::Vec3(b[1]);
      if (glm::length(axis) > 1e-5f) model = About(eng::Vec3(b[3]), t * 600.0f, glm::normalize(axis)) * model;
    }
    return;
  }
  if (Tagged(go, "Add")) {
    float pulse = 0.5f + 0.5f * std::sin(t * 6.0f);
    // The brightness swings between 1.05 and 1.35 times the pad's colour; alpha is kept.
    color = eng::Vec4(eng::Vec3(color) * (1.05f + 0.3f * pulse), color.a);
    // The pad's top, for its "+" marks.
    eng::Vec3 c(model[3]), across(model[0]), up(model[1]), along(model[2]);
    // Half of the up column reaches the top face of a mesh one unit high and centred on its
    // origin. The extra 0.01 lifts the marks off that surface, so the two don't fight for the same
    // depth.
    pads_.push_back({c + up * 0.5f + glm::normalize(up) * 0.01f, across * 0.5f, along * 0.5f});
    return;
  }
  // A stick piece thrown off: a dynamic body named after the segment template.
  eng::Transform* root = go.transform().parent();
  if (root && !UnderPlayer(go)) {
    auto* rb = root->gameObject().GetComponent<eng::Rigidbody>();
    if (rb && !rb->isKinematic() && root->gameObject().name().find("StickCube") != std::string::npos) {
      // try_emplace keeps the time of the first sighting, so all meshes under one piece share one
      // age.
      auto [it, fresh] = thrown_.try_emplace(&root->gameObject(), now_);
      float age = static_cast<float>(now_ - it->second);
      float k = std::min(1.0f, age / kTumbleTime);
      // Out to its side (the side it leans to), over and down to the ground.
      eng::Vec3 pivot(root->position());
      // The side comes from a bit of the object's address, so a piece keeps to the same side from
      // frame to frame.
      float side = (reinterpret_cast<uintptr_t>(&root->gameObject()) >> 4) % 2 ? 1.0f : -1.0f;
      eng::Vec3 right = root->rotation() * eng::Vec3(1, 0, 0);
      eng::Vec3 fwd = root->rotation() * eng::Vec3(0, 0, 1);
      // Halfway, at k = 0.5, the piece is 0.8 out, 0.25 down and turned by 47.5 degrees. From k =
      // 1 on it holds its last offset; the rigid body itself is not moved.
      eng::Vec3 move = right * (side * 1.6f * k) + eng::Vec3(0, -1.0f * k * k, 0);
      model = glm::translate(eng::Mat4(1), move) * About(pivot, side * -95.0f * k, fwd) * model;
      return;
    }
  }
  if (flash_ > 0 && UnderPlayer(go)) {
    float f = 0.75f * flash_;
    color = eng::Vec4(eng::Vec3(color) * (1 - f) + eng::Vec3(1, 1, 1) * f * 1.3f, color.a);
  }
}

}  // namespace tovrin
