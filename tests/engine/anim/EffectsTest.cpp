#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace eng;

namespace {
constexpr float kFrame = 0.125f;  // exact in binary: ages and expiries land on whole frames

struct FxWorld : ::testing::Test {
  World w;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kFrame);
  }
  ParticleSystem* Spawn(const char* json) {
    auto p = Prefab::FromJson(nlohmann::json::parse(json), "test/fx");
    return p ? p->Instantiate()->GetComponent<ParticleSystem>() : nullptr;
  }
};

std::vector<float> Xs(const TrailRenderer& t) {
  std::vector<float> out;
  for (auto& p : t.positions()) out.push_back(p.x);
  return out;
}
}  // namespace

TEST_F(FxWorld, TrailRecordsAgesOutAndClears) {
  GameObject* wheel = w.CreateObject("wheel");
  auto* trail = wheel->AddComponent<TrailRenderer>();
  trail->SetTime(0.5f);
  trail->SetMinVertexDistance(0.5f);
  // Moving 0.25 a frame, a point is kept every second frame; each lives 0.5 s (4 frames).
  for (int k = 0; k < 5; ++k) {
    wheel->transform().SetPosition({0.25f * k, 0, 0});
    Frames(1);
  }
  EXPECT_EQ(Xs(*trail), (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(trail->points().back().time, 0.625);

  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
  wheel->transform().SetPosition({5, 0, 0});  // a jump after a clear draws no streak
  Frames(1);
  EXPECT_EQ(Xs(*trail), (std::vector<float>{5.0f}));

  // Not emitting: nothing new, and what is there fades out.
  trail->SetEmitting(false);
  wheel->transform().SetPosition({6, 0, 0});
  Frames(3);
  EXPECT_EQ(trail->positionCount(), 1);
  Frames(1);
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(FxWorld, ParticlesAreDeterministicForASeedAndLeaveTheSharedRandomAlone) {
  const char* fx = R"({"name":"fx","components":[{"type":"ParticleSystem","seed":%d,"burstCount":20,
      "rateOverTime":0,"startSpeed":[2,4],"startSize":[0.5,1],"startLifetime":[1,2],"shapeAngle":40}]})";
  char a[512], b[512];
  std::snprintf(a, sizeof a, fx, 7);
  std::snprintf(b, sizeof b, fx, 8);
  Random::InitState(42);
  uint32_t expectNext = Random::NextUInt();
  Random::InitState(42);
  ParticleSystem* p1 = Spawn(a);
  ParticleSystem* p2 = Spawn(a);
  ParticleSystem* p3 = Spawn(b);
  ASSERT_TRUE(p1 && p2 && p3);
  Frames(3);
  EXPECT_EQ(Random::NextUInt(), expectNext);
  ASSERT_EQ(p1->particleCount(), 20);
  ASSERT_EQ(p2->particleCount(), 20);
  bool anyDiffers = false;
  for (int i = 0; i < 20; ++i) {
    const Particle &x = p1->particles()[i], &y = p2->particles()[i], &z = p3->particles()[i];
    EXPECT_EQ(x.position, y.position);
    EXPECT_EQ(x.velocity, y.velocity);
    EXPECT_EQ(x.size, y.size);
    EXPECT_EQ(x.lifetime, y.lifetime);
    EXPECT_GE(x.lifetime, 1.0f);
    EXPECT_LE(x.lifetime, 2.0f);
    EXPECT_LE(glm::length(x.velocity), 4.0f + 1e-5f);
    anyDiffers |= x.velocity != z.velocity;
  }
  EXPECT_TRUE(anyDiffers) << "another seed, other particles";

  // Playing again starts over from the seed: the same burst as the first time.
  Vec3 first = p1->particles()[0].velocity;
  p1->Stop(true);
  p1->Play();
  Frames(1);
  EXPECT_EQ(p1->particles()[0].velocity, first);
}

TEST_F(FxWorld, ParticlesFallAndDieAfterTheirLifetime) {
  ParticleSystem* ps = Spawn(R"({"name":"fx","components":[{"type":"ParticleSystem","burstCount":3,
      "rateOverTime":0,"startSpeed":4,"startLifetime":0.5,"shapeAngle":0,"gravityModifier":1,
      "duration":0.25,"loop":false}]})");
  ASSERT_TRUE(ps);
  Frames(1);  // the burst leaves the emitter
  ASSERT_EQ(ps->particleCount(), 3);
  EXPECT_EQ(ps->particles()[0].position, Vec3(0));
  Frames(1);  // straight up at 4, minus one frame of gravity
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.velocity.y, 4 - 9.81f * 0.125f, 1e-5f);
  EXPECT_NEAR(p.position.y, (4 - 9.81f * 0.125f) * 0.125f, 1e-5f);
  EXPECT_FALSE(ps->isEmitting()) << "0.25 s without loop: the emission is over";
  EXPECT_TRUE(ps->isPlaying()) << "but its particles still live";
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 3);  // 0.375 s old
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 0);  // 0.5 s: gone
  EXPECT_FALSE(ps->isPlaying());

  // Looping: every cycle opens with its burst; Stop lets the last ones run out.
  ps->SetLoop(true);
  ps->Play();
  Frames(3);  // bursts at 0 and 0.25 s
  EXPECT_EQ(ps->particleCount(), 6);
  ps->Stop();
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 3);
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(FxWorld, ParticlesThatOutliveOthersKeepTheirOrderAndMotion) {
  // Lifetimes spread over a few frames: the dead are scattered among the living.
  ParticleSystem* ps = Spawn(R"({"name":"fx","components":[{"type":"ParticleSystem","seed":3,"burstCount":40,
      "rateOverTime":0,"startSpeed":[1,5],"startLifetime":[0.2,0.9],"shapeAngle":60,"gravityModifier":1,
      "duration":5,"loop":false}]})");
  ASSERT_TRUE(ps);
  Frames(1);
  ASSERT_EQ(ps->particleCount(), 40);
  for (int frame = 0; frame < 8; ++frame) {
    const std::vector<Particle> before = ps->particles();
    Frames(1);
    std::vector<Particle> expect;
    for (Particle p : before) {
      p.age += kFrame;
      if (p.age >= p.lifetime) continue;
      p.velocity.y -= 9.81f * kFrame;
      p.position += p.velocity * kFrame;
      expect.push_back(p);
    }
    ASSERT_EQ(ps->particleCount(), static_cast<int>(expect.size())) << "frame " << frame;
    for (size_t i = 0; i < expect.size(); ++i) {
      EXPECT_EQ(ps->particles()[i].lifetime, expect[i].lifetime) << "frame " << frame << ", particle " << i;
      EXPECT_EQ(ps->particles()[i].position, expect[i].position) << "frame " << frame << ", particle " << i;
      EXPECT_EQ(ps->particles()[i].velocity, expect[i].velocity) << "frame " << frame << ", particle " << i;
    }
  }
  EXPECT_EQ(ps->particleCount(), 0);
}
