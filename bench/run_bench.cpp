// How fast the game simulates headless, and how fast levels are made:
//   BM_WholeRunLevel12  a whole steered run of level 12 (the first generated
//                       level), from the first touch to the end of the run,
//                       won; counters: game seconds of the run and the ratio
//                       of game time to CPU time
//   BM_FrameLogic       one frame of logic and physics in the middle of that run
//   BM_LevelBuild       one generated level built from a warm pool
//   BM_LevelLists1000   the piece and item lists of levels 12 to 1011
// Times are CPU time of this process (the machine may be shared).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "frontend/headless/GameSession.h"
#include "frontend/tools/LevelChecker.h"
#include "frontend/tools/PlayBot.h"
#include "game/app/BattleCtrl.h"
#include "game/app/GameStateMgr.h"
#include "game/app/Singleton.h"
#include "game/content/ObjectPool.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/RollerStickProxy.h"
#include "game/player/TovrinPlayer.h"
#include "game/road/RoadCtrl.h"
#include "game/road/TovrinRandom.h"
#include "game/road/TovrinRoad.h"

namespace {

using namespace tovrin;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kStartupFrames = 600;      // 10 s for tables and the main screen
constexpr int kMaxRunFrames = 60 * 600;  // a run longer than 10 minutes is a stuck run

std::string Resources() { return std::string(TOVRIN_SOURCE_DIR) + "/resources"; }

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Every singleton and the preference store go back to nothing, so that each
// iteration starts a game the way a fresh process does.
void ResetProcess() {
  SingletonRegistry::ResetAll();
  eng::Prefs::Global().Reset();
  eng::Input::Reset();
}

// The play-through bot's plan for a level, steered straight onto the stick.
struct Steering {
  RideGrid grid;
  std::vector<float> plan;

  explicit Steering(int lv) {
    ResetProcess();
    eng::Resources::SetRoot(Resources());
    auto world = std::make_unique<eng::World>();
    LevelChecker checker;
    LevelReport r = checker.Build(lv, false);
    grid = checker.Survey(r);
    plan = PlayBot::Plan(grid);
    world.reset();
    ResetProcess();
  }

  // Opens the stick for where the wheels will be once the opening has eased in.
  void Steer() const {
    auto* player = PlayerCtrl::Instance() ? dynamic_cast<TovrinPlayer*>(PlayerCtrl::Instance()->CurPlayer()) : nullptr;
    RollerStickProxy* stick = player ? player->rollerStickProxy.get() : nullptr;
    if (!stick || player->playerState != PlayerState::Move || stick->totalLength <= 0 || plan.empty()) return;
    float s = player->curTotalDis + player->curDis + 2.5f;
    int i = std::clamp(static_cast<int>(std::lround((s - grid.start) / grid.step)), 0, static_cast<int>(plan.size()) - 1);
    float w = std::min(plan[i], stick->totalLength);
    float rot = 2.0f * std::asin(std::clamp(w / stick->totalLength, 0.0f, 1.0f)) * eng::kRad2Deg;
    stick->targetRot = std::clamp(rot, 0.0f, stick->maxRot);
  }
};

const Steering& Level12() {
  static const Steering s(12);
  return s;
}

// A game on a fresh data folder at level 12, brought to the main screen.
struct Game {
  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
  int ends = 0;
  bool success = false;
  int sink = 0;
  std::string error;

  explicit Game(int serial) {
    ResetProcess();
    // The saves are thrown away: in memory where the system has a folder for
    // it, since a disk sync every frame would cost more than the game.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
    dir = base / ("tovrin_run_bench_" + std::to_string(::getpid()) + "_" + std::to_string(serial));
    std::filesystem::remove_all(dir);
    sink = eng::Trace::AddSink([this](const std::string& e, const nlohmann::json& f) {
      if (e != "run_end") return;
      ++ends;
      success = f.value("success", false);
    });
    SessionOptions opt;
    opt.resources = Resources();
    opt.dataDir = dir.string();
    opt.prefs = {"3_Level=int:12"};
    opt.logLevel = "error";
    session = std::make_unique<GameSession>(opt);
    if (!session->ok()) {
      error = "the game did not start (see the log)";
      return;
    }
    for (int i = 0; i < kStartupFrames && GameStateMgr::Instance().curState != GameState::Main; ++i)
      session->Frame(kDt);
    if (GameStateMgr::Instance().curState != GameState::Main) error = "start-up did not reach the main screen";
  }
  ~Game() {
    session.reset();
    eng::Trace::RemoveSink(sink);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    ResetProcess();
  }
  // What the main screen's first touch does.
  bool Start() {
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    BattleCtrl* ctrl = BattleCtrl::Instance();
    if (!ctrl || !ctrl->battleStart) {
      error = "entering Battle did not start the run";
      return false;
    }
    return true;
  }
  void Frame(const Steering& steer) {
    steer.Steer();
    session->Frame(kDt);
  }
};

// The measured parts stand in functions of their own, so that a profiler can
// be told to look at them alone (valgrind --toggle-collect='*RunToTheEnd*').
[[gnu::noinline]] int RunToTheEnd(Game& game, const Steering& steer) {
  int frames = 0;
  while (game.ends == 0 && frames < kMaxRunFrames) {
    game.Frame(steer);
    ++frames;
  }
  return frames;
}

[[gnu::noinline]] void MeasuredFrame(Game& game, const Steering& steer) { game.Frame(steer); }

void BM_WholeRunLevel12(benchmark::State& state) {
  const Steering& steer = Level12();
  double gameSeconds = 0, cpuSeconds = 0;
  long runs = 0, won = 0;
  for (auto _ : state) {
    Game game(static_cast<int>(runs));
    if (!game.error.empty() || !game.Start()) {
      state.SkipWithError(game.error.c_str());
      break;
    }
    double t0 = CpuSeconds();
    int frames = RunToTheEnd(game, steer);
    double cpu = CpuSeconds() - t0;
    if (game.ends == 0) {
      // A speed over a run that never ends would measure an empty scene.
      state.SkipWithError("the run did not end within 10 minutes of game time");
      break;
    }
    state.SetIterationTime(cpu);
    gameSeconds += frames * static_cast<double>(kDt);
    cpuSeconds += cpu;
    ++runs;
    if (game.success) ++won;
  }
  if (runs > 0 && cpuSeconds > 0) {
    state.counters["game_seconds"] = gameSeconds / runs;
    state.counters["x_realtime"] = gameSeconds / cpuSeconds;
    state.counters["won"] = static_cast<double>(won) / runs;
  }
}
BENCHMARK(BM_WholeRunLevel12)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Frames from 5 s into the run on; the run ends after about 30 s, so the
// iterations stay well inside it.
void BM_FrameLogic(benchmark::State& state) {
  const Steering& steer = Level12();
  Game game(1000);
  if (!game.error.empty() || !game.Start()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  for (int i = 0; i < 5 * 60; ++i) game.Frame(steer);
  double cpu;
  for (auto _ : state) {
    double t0 = CpuSeconds();
    MeasuredFrame(game, steer);
    cpu = CpuSeconds() - t0;
    state.SetIterationTime(cpu);
  }
  if (game.ends != 0) state.SkipWithError("the run ended inside the measured frames");
}
BENCHMARK(BM_FrameLogic)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(900);

// The road of a scene with only the pool and the road controller, as the game
// holds it between runs: every level is torn down and the next one built
// from the pieces and items the pool holds already.
struct RoadScene {
  std::unique_ptr<eng::World> world;
  RoadCtrl* ctrl = nullptr;
  TovrinRoad* road = nullptr;
  RoadScene() {
    ResetProcess();
    eng::Resources::SetRoot(Resources());
    world = std::make_unique<eng::World>();
    world->CreateObject("ObjectPool")->AddComponent<ObjectPool>();
    ctrl = world->CreateObject("RoadCtrl")->AddComponent<RoadCtrl>();
    ctrl->Init();
    ctrl->InitRoad(GameType::Tovrin);
    road = dynamic_cast<TovrinRoad*>(ctrl->GetRoad(GameType::Tovrin));
  }
  ~RoadScene() {
    world.reset();
    ResetProcess();
  }
  [[gnu::noinline]] void Build(int lv) {
    road->Reset();
    road->CreateLevel(lv);
  }
};

constexpr int kBuildLevels = 20;  // levels 12..31 in turn

void BM_LevelBuild(benchmark::State& state) {
  RoadScene scene;
  if (!scene.road) {
    state.SkipWithError("no road");
    return;
  }
  for (int lv = 12; lv < 12 + kBuildLevels; ++lv) scene.Build(lv);  // warm the pool
  int i = 0;
  for (auto _ : state) {
    double t0 = CpuSeconds();
    scene.Build(12 + i++ % kBuildLevels);
    state.SetIterationTime(CpuSeconds() - t0);
  }
}
BENCHMARK(BM_LevelBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

[[gnu::noinline]] size_t ListLevels(TovrinRandom& gen) {
  size_t pieces = 0;
  for (int lv = 12; lv < 1012; ++lv) {
    gen.RandomLevel(GameType::Tovrin, lv);
    pieces += gen.roadList.size();
  }
  return pieces;
}

void BM_LevelLists1000(benchmark::State& state) {
  RoadScene scene;
  TovrinRandom* gen = scene.road ? scene.road->randomLevel.get() : nullptr;
  if (!gen) {
    state.SkipWithError("no generator");
    return;
  }
  gen->RandomLevel(GameType::Tovrin, 12);  // templates measured once, as in a game
  size_t pieces = 0;
  for (auto _ : state) {
    double t0 = CpuSeconds();
    pieces += ListLevels(*gen);
    state.SetIterationTime(CpuSeconds() - t0);
  }
  benchmark::DoNotOptimize(pieces);
}
BENCHMARK(BM_LevelLists1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
