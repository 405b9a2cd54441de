// How fast a whole run simulates headless: level 12 (the first generated
// level) from the first touch to the end of the run, frames of 1/60 s, no
// window. Reported as x_realtime = simulated seconds / wall seconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Trace.h"
#include "frontend/headless/GameSession.h"
#include "game/app/BattleCtrl.h"
#include "game/app/GameStateMgr.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kStartupFrames = 600;   // 10 s for tables and the main screen
constexpr int kMaxRunFrames = 60 * 600;  // a run longer than 10 minutes is a stuck run

void BM_RunLevel12Headless(benchmark::State& state) {
  using namespace tovrin;
  double simSeconds = 0, wallSeconds = 0;
  long runs = 0, won = 0;
  int ends = 0;
  bool success = false;
  int sink = eng::Trace::AddSink([&](const std::string& e, const nlohmann::json& f) {
    if (e != "run_end") return;
    ++ends;
    success = f.value("success", false);
  });

  for (auto _ : state) {
    auto dir = std::filesystem::temp_directory_path() /
               ("tovrin_run_bench_" + std::to_string(::getpid()) + "_" + std::to_string(runs));
    std::filesystem::remove_all(dir);
    struct RemoveAfter {
      std::filesystem::path d;
      ~RemoveAfter() {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
      }
    } cleanup{dir};
    SessionOptions opt;
    opt.resources = std::string(TOVRIN_SOURCE_DIR) + "/resources";
    opt.dataDir = dir.string();
    opt.prefs = {"3_Level=int:12"};
    opt.logLevel = "error";
    {
      GameSession session(opt);
      if (!session.ok()) {
        state.SkipWithError("the game did not start (see the log)");
        break;
      }
      for (int i = 0; i < kStartupFrames && GameStateMgr::Instance().curState != GameState::Main; ++i)
        session.Frame(kDt);
      if (GameStateMgr::Instance().curState != GameState::Main) {
        state.SkipWithError("start-up did not reach the main screen");
        break;
      }
      ends = 0;
      success = false;
      auto t0 = std::chrono::steady_clock::now();
      // What the main screen's first touch does.
      GameStateMgr::Instance().SwitchState(GameState::Battle);
      BattleCtrl* ctrl = BattleCtrl::Instance();
      if (!ctrl || !ctrl->battleStart) {
        state.SkipWithError("entering Battle did not start the run");
        break;
      }
      int frames = 0;
      while (ends == 0 && frames < kMaxRunFrames) {
        session.Frame(kDt);
        ++frames;
      }
      if (ends == 0) {
        // A speed over a run that never ends would measure an empty scene.
        state.SkipWithError("the run did not end within 10 minutes of game time");
        break;
      }
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.SetIterationTime(wall);
      simSeconds += frames * static_cast<double>(kDt);
      wallSeconds += wall;
      ++runs;
      if (success) ++won;
    }
  }
  eng::Trace::RemoveSink(sink);
  if (runs > 0 && wallSeconds > 0) {
    state.counters["x_realtime"] = simSeconds / wallSeconds;
    state.counters["run_seconds"] = simSeconds / runs;
    state.counters["won"] = static_cast<double>(won) / runs;
  }
}
BENCHMARK(BM_RunLevel12Headless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
