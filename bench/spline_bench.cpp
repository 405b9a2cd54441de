// Curve queries: the player asks for one point per physics step, level
// building asks for thousands.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/spline/Spline.h"

namespace {

using namespace eng;

// The piece is moved and turned by 30 degrees, so that going between local and world space is real
// work. Its ten local points run 72 units along z and weave in x. The world owns the result.
Spline* RoadPiece(World& world) {
  GameObject* go = world.CreateObject("Piece");
  go->transform().SetPosition(Vec3(3, 0, 40));
  go->transform().SetEulerAngles(Vec3(0, 30, 0));
  auto* s = go->AddComponent<Spline>();
  std::vector<SplinePoint> pts;
  for (int i = 0; i < 10; ++i) pts.emplace_back(Vec3(std::sin(i * 0.7f) * 6, i * 0.3f, i * 8.0f));
  s->SetPoints(pts, Spline::Space::Local);
  return s;
}

void BM_SplineEvaluate10k(benchmark::State& state) {
  World world;
  Spline* s = RoadPiece(world);
  float length = s->Length();
  for (auto _ : state) {
    // Distances run evenly from 0 to just short of the end: the last one is 0.9999 of the length.
    for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(s->EvaluateDistance(length * i / 10000.0f));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SplineEvaluate10k)->Unit(benchmark::kMillisecond);

void BM_SplineRebuild(benchmark::State& state) {
  World world;
  Spline* s = RoadPiece(world);
  for (auto _ : state) {
    s->Rebuild();
    benchmark::DoNotOptimize(s->Length());
  }
}
BENCHMARK(BM_SplineRebuild);

void BM_SplineProject(benchmark::State& state) {
  World world;
  Spline* s = RoadPiece(world);
  int i = 0;
  for (auto _ : state) {
    // The query point shifts each iteration and repeats after 70, since 7 divides 70; x runs from
    // 3 to 9 and z from 40 to 109.
    benchmark::DoNotOptimize(s->Project(Vec3(3 + (i % 7), 1, 40 + (i % 70))));
    ++i;
  }
}
BENCHMARK(BM_SplineProject);

}  // namespace
