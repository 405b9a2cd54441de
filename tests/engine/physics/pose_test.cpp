#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "engine/physics/Pose.h"

using eng::Quat;
using eng::Vec3;
using eng::physics::Pose;

namespace {

// What Compose must give, written with glm's own operators.
Pose Reference(const Pose& parent, const Pose& child) {
  return {parent.p + parent.q * (parent.s * child.p), parent.q * child.q, parent.s * child.s};
}

bool SameBits(const Pose& a, const Pose& b) { return std::memcmp(&a, &b, sizeof(Pose)) == 0; }

// Finite floats of every size and sign, zeros of both signs among them,
// and now and then an exact 1 or 0 as in an untouched transform.
struct Floats {
  std::mt19937 rng{20261225u};
  float Next() {
    switch (rng() % 8) {
      case 0: return (rng() & 1) ? -0.0f : 0.0f;
      case 1: return (rng() & 1) ? -1.0f : 1.0f;
      case 2: {  // any finite bit pattern, subnormals included
        uint32_t bits;
        float f;
        do {
          bits = static_cast<uint32_t>(rng());
          std::memcpy(&f, &bits, sizeof f);
        } while (!std::isfinite(f));
        return f;
      }
      default: return std::uniform_real_distribution<float>(-50.0f, 50.0f)(rng);
    }
  }
  Vec3 V() { return {Next(), Next(), Next()}; }
  Quat Q() {
    if (rng() % 4 == 0) return {Next(), Next(), Next(), Next()};  // not even a rotation
    Quat q(Next(), Next(), Next(), Next());
    float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return std::isfinite(n) && n > 1e-6f ? q / n : Quat(1, 0, 0, 0);
  }
  Pose P() { return {V(), Q(), V()}; }
};

}  // namespace

// Composition is at the heart of every placement given to Bullet: whatever
// way it is reckoned, it must give glm's bits, for every finite input.
TEST(Pose, ComposeGivesGlmsBitsForAnyFiniteInput) {
  const Pose fixed[] = {
      {},                                                                      // identity
      {Vec3(-0.0f), Quat(1, -0.0f, 0, -0.0f), Vec3(1)},                        // signed zeros
      {Vec3(1e30f, -1e-30f, 3), Quat(0.5f, -0.5f, 0.5f, -0.5f), Vec3(-2, 1e-20f, 7)},
      {Vec3(1.5f, -2, 3), Quat(0.9659258f, 0, 0.2588190f, 0), Vec3(1.1f, 0.9f, 1.3f)},
  };
  for (const Pose& a : fixed)
    for (const Pose& b : fixed) EXPECT_TRUE(SameBits(Pose::Compose(a, b), Reference(a, b)));
  Floats f;
  int differing = 0;
  for (int i = 0; i < 200000; ++i) {
    Pose a = f.P(), b = f.P();
    if (!SameBits(Pose::Compose(a, b), Reference(a, b)) && ++differing <= 3)
      ADD_FAILURE() << "differs at sample " << i;
  }
  EXPECT_EQ(differing, 0);
}
