// A rider that starts with two segments plays every hand-made level in the
// real game (headless) and must win it: a plan is drawn over what the level
// checker surveys, and the stick's opening is steered along it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Trace.h"
#include "frontend/headless/GameSession.h"
#include "frontend/headless/InputScript.h"
#include "frontend/tools/LevelChecker.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/RollerStickProxy.h"
#include "game/player/TovrinPlayer.h"
#include "tests/road/RoadTestEnv.h"

using namespace tovrin;

namespace {
// The half-spread to hold at each sample: clear of hazards (with a spread to
// spare either side), on ground but for a moment now and then (seams between
// pieces), changing no faster than a rider can steer, taking as many pads
// and coins as it can.
std::vector<float> Plan(const RideGrid& g) {
  const int n = g.spreads, m = g.samples();
  const int reach = std::max(1, static_cast<int>(std::floor(LevelChecker::kSpreadRate * g.step / g.spreadStep)));
  const int air = static_cast<int>(2.0f / g.step);  // at most 2 units without ground
  const float none = -std::numeric_limits<float>::infinity();
  auto idx = [&](int j, int a) { return j * (air + 1) + a; };
  std::vector<std::vector<float>> value(m + 1, std::vector<float>(n * (air + 1), 0));
  std::vector<std::vector<int>> next(m, std::vector<int>(n * (air + 1), -1));
  auto clear = [&](int i, int j) { return j < 0 || j >= n || !(g.cells[i][j] & RideGrid::Blocked); };
  for (int i = m - 1; i >= 0; --i)
    for (int j = 0; j < n; ++j)
      for (int a = 0; a <= air; ++a) {
        float& v = value[i][idx(j, a)];
        v = none;
        uint8_t c = g.cells[i][j];
        bool ground = (c & RideGrid::Ground) && (j == 0 || (g.cells[i][j - 1] & RideGrid::Ground)) &&
                      (j == n - 1 || (g.cells[i][j + 1] & RideGrid::Ground));
        int na = ground ? 0 : a + 1;
        if (!clear(i, j) || !clear(i, j - 1) || !clear(i, j + 1) || na > air) continue;
        float gain = ((c & RideGrid::Pad) ? 3.0f : 0.0f) + ((c & RideGrid::Coin) ? 1.0f : 0.0f);
        for (int k = std::max(0, j - reach); k <= std::min(n - 1, j + reach); ++k) {
          // Among equals, stay put: a quiet rider is a precise one.
          float cand = value[i + 1][idx(k, na)] - (k == j ? 0.0f : 0.01f);
          if (cand + gain > v) {
            v = cand + gain;
            next[i][idx(j, a)] = idx(k, na);
          }
        }
      }
  std::vector<float> w(m, 0);
  int state = idx(0, 0);  // a run starts with the legs closed
  for (int i = 0; i < m; ++i) {
    w[i] = (state / (air + 1)) * g.spreadStep;
    if (next[i][state] < 0) break;  // no way on: the test will say so
    state = next[i][state];
  }
  return w;
}
}  // namespace

class PlayThrough : public ::testing::TestWithParam<int> {};

TEST_P(PlayThrough, ANewRiderWins) {
  const int lv = GetParam();
  std::vector<float> plan;
  RideGrid grid;
  {
    roadtest::Clean env;
    LevelChecker checker;
    LevelReport r = checker.Build(lv, false);
    grid = checker.Survey(r);
    plan = Plan(grid);
  }
  SingletonRegistry::ResetAll();
  eng::Prefs::Global().Reset();
  roadtest::TempDir data("play" + std::to_string(lv));
  SessionOptions opt;
  opt.resources = roadtest::GameResources();
  opt.dataDir = data.str();
  opt.logLevel = "error";
  opt.prefs = {"3_Level=int:" + std::to_string(lv)};
  nlohmann::json end;
  struct Sink {
    int id;
    ~Sink() { eng::Trace::RemoveSink(id); }
  } sink{eng::Trace::AddSink([&](const std::string& ev, const nlohmann::json& f) {
    if (ev == "run_end" && end.is_null()) end = f;
  })};
  {
    GameSession session(opt);
    ASSERT_TRUE(session.ok());
    std::vector<std::string> errors;
    InputPlayer touch(InputScript::Parse("0.5 down 540 960\n0.55 up 540 960\n", errors));
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 60 * 90 && end.is_null(); ++frame) {
      touch.ApplyUntil(frame / 60.0);
      auto* player = PlayerCtrl::Instance() ? dynamic_cast<TovrinPlayer*>(PlayerCtrl::Instance()->CurPlayer()) : nullptr;
      RollerStickProxy* stick = player ? player->rollerStickProxy.get() : nullptr;
      if (stick && player->playerState == PlayerState::Move && stick->totalLength > 0) {
        // Steer for where the wheels will be once the opening has eased in.
        float s = player->curTotalDis + player->curDis + 2.5f;
        int i = std::clamp(static_cast<int>(std::lround((s - grid.start) / grid.step)), 0,
                           static_cast<int>(plan.size()) - 1);
        float w = std::min(plan[i], stick->totalLength);
        float rot = 2.0f * std::asin(std::clamp(w / stick->totalLength, 0.0f, 1.0f)) * eng::kRad2Deg;
        stick->targetRot = std::clamp(rot, 0.0f, stick->maxRot);
      }
      session.Frame(dt);
    }
  }
  ASSERT_FALSE(end.is_null()) << "level " << lv << " did not end in 90 s";
  EXPECT_TRUE(end.value("success", false)) << "level " << lv << ": " << end.dump();
  RecordProperty("multiplier", std::to_string(end.value("multiplier", 0.0)));
  // A good run on a hand-made level pays at least three times its coins.
  if (lv <= 11) EXPECT_GE(end.value("multiplier", 0.0), 3.0) << "level " << lv << ": " << end.dump();
  SingletonRegistry::ResetAll();
  eng::Prefs::Global().Reset();
}

INSTANTIATE_TEST_SUITE_P(HandMade, PlayThrough, ::testing::Range(1, 12));
INSTANTIATE_TEST_SUITE_P(Generated, PlayThrough, ::testing::Range(12, 37));
