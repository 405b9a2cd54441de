// One physics step of a scene the size of a long level: 500 static
// colliders (road, items), 50 triggers (coins, zones) and 20 dynamic bodies.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace eng;

// The world owns the objects; movers holds plain pointers to the 20 bodies, good for as long as
// world lives. The constructor flag decides whether those bodies are simulated or moved by the
// benchmark itself.
struct Scene {
  World world;
  std::vector<GameObject*> movers;

  explicit Scene(bool kinematicMovers) {
    GameObject* ground = world.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(200, 1, 200));
    for (int i = 0; i < 499; ++i) {
      GameObject* g = world.CreateObject("Static" + std::to_string(i));
      // A grid of 25 columns and 20 rows, 3 units apart. The integer division picks the row: i =
      // 26 gives x = 1 * 3 - 36 = -33 and z = 1 * 3 - 30 = -27.
      g->transform().SetPosition(Vec3((i % 25) * 3.0f - 36, 0.5f, (i / 25) * 3.0f - 30));
      if (i % 2) g->AddComponent<BoxCollider>();
      else g->AddComponent<SphereCollider>();
    }
    for (int i = 0; i < 50; ++i) {
      GameObject* t = world.CreateObject("Trigger" + std::to_string(i));
      t->transform().SetPosition(Vec3((i % 10) * 7.0f - 35, 1.5f, (i / 10) * 12.0f - 30));
      auto* b = t->AddComponent<BoxCollider>();
      b->SetSize(Vec3(2));
      b->SetIsTrigger(true);
    }
    for (int i = 0; i < 20; ++i) {
      GameObject* m = world.CreateObject("Body" + std::to_string(i));
      // Five columns by four rows, each body half a unit higher than the one before (3 up to
      // 12.5), so they do not all land in the same step.
      m->transform().SetPosition(Vec3((i % 5) * 6.0f - 15, 3 + i * 0.5f, (i / 5) * 6.0f - 12));
      m->AddComponent<SphereCollider>();
      m->AddComponent<Rigidbody>()->SetIsKinematic(kinematicMovers);
      movers.push_back(m);
    }
    // One step here keeps the cost of the first step over new colliders out of the timed loops.
    world.GetSystem<PhysicsSystem>().Step(0.02f);
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Scene scene(false);
  auto& physics = scene.world.GetSystem<PhysicsSystem>();
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 200 == 0) {  // drop the bodies again so they keep moving and colliding
      state.PauseTiming();
      // Same formula as in Scene, so every round of 200 steps (4 s of simulated time) starts from
      // the same positions.
      for (size_t i = 0; i < scene.movers.size(); ++i)
        scene.movers[i]->transform().SetPosition(Vec3((i % 5) * 6.0f - 15, 3 + i * 0.5f, (i / 5) * 6.0f - 12));
      state.ResumeTiming();
    }
    physics.Step(0.02f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep);

// The same scene with the bodies kinematic and swept through the triggers
// by the game every step, as the player's wheels are.
void BM_PhysicsStepMovingKinematic(benchmark::State& state) {
  Scene scene(true);
  auto& physics = scene.world.GetSystem<PhysicsSystem>();
  float x = 0;
  for (auto _ : state) {
    // x climbs by 0.4 a step and returns to 0 once past 70, so x - 35 sweeps the trigger columns,
    // which lie from -35 to 28. Height 1.5 and the five z rows below match the triggers' own.
    x = x > 70 ? 0 : x + 0.4f;
    for (size_t i = 0; i < scene.movers.size(); ++i)
      scene.movers[i]->transform().SetPosition(Vec3(x - 35, 1.5f, (i % 5) * 12.0f - 30));
    physics.Step(0.02f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepMovingKinematic);

void BM_Raycast(benchmark::State& state) {
  Scene scene(false);
  int i = 0;
  for (auto _ : state) {
    // Rays start above the grid cells of the static objects, one cell per iteration. The % 20
    // wraps the row, so cast 500 is back at cell 0.
    Vec3 origin((i % 25) * 3.0f - 36, 10, (i / 25 % 20) * 3.0f - 30);
    benchmark::DoNotOptimize(Physics::Raycast(origin, Vec3(0, -1, 0), 20, Physics::AllLayers));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast);

}  // namespace
