// Frame-loop and message-bus costs.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Send.h"

namespace {
class Idle : public eng::Behaviour {
  ENG_COMPONENT(Idle)
 public:
  void Update() override { benchmark::DoNotOptimize(this); }
};

void BM_EmptyFrame1000Objects(benchmark::State& state) {
  eng::World w;
  // Even i get the component and every tenth object a child, so the world holds 1100 objects, 500
  // of them with an Update to run.
  for (int i = 0; i < 1000; ++i) {
    auto* go = w.CreateObject("o");
    if (i % 2 == 0) go->AddComponent<Idle>();
    if (i % 10 == 0) w.CreateObject("child", &go->transform());
  }
  // One untimed frame first, so that work a new object needs just once stays out of the
  // measurement.
  w.Frame(1.0f / 60);
  for (auto _ : state) w.Frame(1.0f / 60);
}
BENCHMARK(BM_EmptyFrame1000Objects);

struct Handler {
  int n = 0;
  void On(tovrin::Objs& o) { n += static_cast<int>(o.size()); }
};

void BM_BusDispatchFourHandlers(benchmark::State& state) {
  Handler h[4];
  for (auto& x : h) tovrin::Send::RegisterMsg(tovrin::SendType::LevelProgress, &x, &Handler::On);
  for (auto _ : state) tovrin::Send::SendMsg(tovrin::SendType::LevelProgress, tovrin::Objs{0.5f});
  // The bus is static and was given each handler's address, so the registrations have to go before
  // h leaves scope.
  for (auto& x : h) tovrin::Send::UnregisterMsg(tovrin::SendType::LevelProgress, &x, &Handler::On);
  benchmark::DoNotOptimize(h[0].n);
}
BENCHMARK(BM_BusDispatchFourHandlers);
}  // namespace
