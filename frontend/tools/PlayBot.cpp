#include "frontend/tools/PlayBot.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "frontend/headless/GameSession.h"
#include "frontend/tools/LevelChecker.h"
#include "game/app/Singleton.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/RollerStickProxy.h"
#include "game/player/TovrinPlayer.h"
#include "game/road/ItemProxy.h"

namespace tovrin {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// Steer for where the wheels will be once the opening has eased in.
constexpr float kLookAhead = 2.5f;

// A folder of its own for the run's saves, removed at the end. The saves are
// thrown away, so a memory-backed folder is preferred: the store syncs every
// frame's changes to disk, which would cost more than the run itself.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) base = "/dev/shm";
    std::string tmpl = (base / "tovrin_bot_XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path = buf.data();
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

struct SinkGuard {
  int id;
  ~SinkGuard() { eng::Trace::RemoveSink(id); }
};

void CleanSlate() {
  SingletonRegistry::ResetAll();
  eng::Prefs::Global().Reset();
  eng::Input::Reset();
}

// The name of the item a part belongs to: the nearest object up the chain
// that carries an item component.
std::string ItemOf(eng::GameObject* part) {
  for (eng::Transform* t = part ? &part->transform() : nullptr; t; t = t->parent())
    if (t->gameObject().GetComponent<ItemProxy>()) {
      std::string name = t->gameObject().name();
      if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
      return name;
    }
  return part ? part->name() : "";
}

// The finger: where it is and whether it touches the glass.
class Finger {
 public:
  Finger(float w, float h) : w_(w), y_(h * 0.5f), x_(w * 0.5f) {}
  bool down() const { return down_; }
  void Press(float x) {
    x_ = x;
    down_ = true;
    eng::Input::PointerPress({x_, y_});
  }
  void Lift() {
    down_ = false;
    eng::Input::PointerRelease({x_, y_});
  }
  // Slides by dx pixels (whole pixels, as a touch screen reports them); a
  // finger that would leave the glass is lifted instead, to grip again.
  void Slide(float dx) {
    float x = std::round(x_ + dx);
    if (x < 0 || x > w_ - 1) {
      Lift();
      return;
    }
    if (x != x_) {
      x_ = x;
      eng::Input::PointerMove({x_, y_});
    }
  }
  float x() const { return x_; }

 private:
  float w_, y_, x_;
  bool down_ = false;
};

}  // namespace

// The half-spread to hold at each sample: clear of hazards (with a spread to
// spare either side), on ground but for a moment now and then (seams between
// pieces), changing no faster than a rider can steer, taking as many pads
// and coins as it can.
std::vector<float> PlayBot::Plan(const RideGrid& g) {
  const int n = g.spreads, m = g.samples();
  if (m == 0 || n == 0) return {};
  const int reach = std::max(1, static_cast<int>(std::floor(LevelChecker::kSpreadRate * g.step / g.spreadStep)));
  const int air = static_cast<int>(2.0f / g.step);  // at most 2 units without ground
  const int states = n * (air + 1);
  const float none = -std::numeric_limits<float>::infinity();
  auto idx = [&](int j, int a) { return j * (air + 1) + a; };
  std::vector<float> value(static_cast<size_t>(m + 1) * states, 0), cur(states);
  std::vector<int> next(static_cast<size_t>(m) * states, -1);
  auto clear = [&](int i, int j) { return j < 0 || j >= n || !(g.cells[i][j] & RideGrid::Blocked); };
  for (int i = m - 1; i >= 0; --i) {
    const float* after = &value[static_cast<size_t>(i + 1) * states];
    float* here = &value[static_cast<size_t>(i) * states];
    int* link = &next[static_cast<size_t>(i) * states];
    for (int j = 0; j < n; ++j)
      for (int a = 0; a <= air; ++a) {
        float& v = here[idx(j, a)];
        v = none;
        uint8_t c = g.cells[i][j];
        bool ground = (c & RideGrid::Ground) && (j == 0 || (g.cells[i][j - 1] & RideGrid::Ground)) &&
                      (j == n - 1 || (g.cells[i][j + 1] & RideGrid::Ground));
        int na = ground ? 0 : a + 1;
        if (!clear(i, j) || !clear(i, j - 1) || !clear(i, j + 1) || na > air) continue;
        float gain = ((c & RideGrid::Pad) ? 3.0f : 0.0f) + ((c & RideGrid::Coin) ? 1.0f : 0.0f);
        for (int k = std::max(0, j - reach); k <= std::min(n - 1, j + reach); ++k) {
          // Among equals, stay put: a quiet rider is a precise one.
          float cand = after[idx(k, na)] - (k == j ? 0.0f : 0.01f);
          if (cand + gain > v) {
            v = cand + gain;
            link[idx(j, a)] = idx(k, na);
          }
        }
      }
  }
  std::vector<float> w(m, 0);
  int state = idx(0, 0);  // a run starts with the legs closed
  for (int i = 0; i < m; ++i) {
    w[i] = static_cast<float>(state / (air + 1)) * g.spreadStep;
    int to = next[static_cast<size_t>(i) * states + state];
    if (to < 0) {
      // No way on from here: hold the spread and take what comes.
      for (int k = i + 1; k < m; ++k) w[k] = w[i];
      break;
    }
    state = to;
  }
  return w;
}

BotOutcome PlayBot::Play(int lv) {
  BotOutcome out;
  out.level = lv;

  // Survey the level in a world of its own, then forget it.
  RideGrid grid;
  std::vector<float> plan;
  {
    CleanSlate();
    eng::Resources::SetRoot(opt_.resources);
    auto world = std::make_unique<eng::World>();
    {
      LevelChecker checker;
      LevelReport r = checker.Build(lv, false);
      out.roadLength = r.totalLength;
      grid = checker.Survey(r);
    }
    world.reset();
    plan = Plan(grid);
  }
  CleanSlate();

  ScratchDir scratch;
  SessionOptions so;
  so.resources = opt_.resources;
  so.dataDir = opt_.dataDir.empty() ? scratch.path : opt_.dataDir;
  so.logLevel = "error";
  so.tracePath = opt_.tracePath;
  so.screenW = opt_.screenW;
  so.screenH = opt_.screenH;
  so.prefs = opt_.prefs;
  so.prefs.push_back("3_Level=int:" + std::to_string(lv));

  nlohmann::json end;
  SinkGuard sink{eng::Trace::AddSink([&](const std::string& ev, const nlohmann::json& f) {
    if (ev == "run_end" && end.is_null()) end = f;
  })};
  {
    GameSession session(so);
    if (!session.ok()) {
      out.cause = "no-start";
      CleanSlate();
      return out;
    }
    const float W = static_cast<float>(opt_.screenW), H = static_cast<float>(opt_.screenH);
    Finger finger(W, H);
    const int tapDown = 30, tapUp = 33;  // a tap on the main screen starts the run
    int rideStart = -1, deathFrame = -1;
    const int lastFrame = static_cast<int>(opt_.maxSeconds * 60);
    int frame = 0;
    for (; frame < lastFrame && end.is_null(); ++frame) {
      if (frame == tapDown) finger.Press(W * 0.5f);
      if (frame == tapUp) finger.Lift();
      auto* player = PlayerCtrl::Instance() ? dynamic_cast<TovrinPlayer*>(PlayerCtrl::Instance()->CurPlayer()) : nullptr;
      RollerStickProxy* stick = player ? player->rollerStickProxy.get() : nullptr;
      if (frame > tapUp && player && stick && player->playerState == PlayerState::Move && stick->totalLength > 0) {
        if (rideStart < 0) rideStart = frame;
        if (!finger.down()) {
          // Put the finger down: the first frame only grips (no steering).
          finger.Press(W * 0.5f);
        } else if (!plan.empty()) {
          float s = player->curTotalDis + player->curDis + kLookAhead;
          int i = std::clamp(static_cast<int>(std::lround((s - grid.start) / grid.step)), 0,
                             static_cast<int>(plan.size()) - 1);
          float w = std::min(plan[i], stick->totalLength);
          float want = 2.0f * std::asin(std::clamp(w / stick->totalLength, 0.0f, 1.0f)) * eng::kRad2Deg;
          want = std::clamp(want, 0.0f, stick->maxRot);
          // A drag over the screen's width turns the target by this much.
          float perWidth = stick->baseMaxRot != 0 ? stick->maxRot / stick->baseMaxRot * 360.0f : 0.0f;
          if (perWidth > 0) finger.Slide((want - stick->targetRot) / perWidth * W);
        }
      } else if (finger.down() && frame > tapUp && player &&
                 (player->playerState == PlayerState::Complete || player->playerState == PlayerState::Dead)) {
        finger.Lift();
      }
      const float lengthBefore = stick ? stick->GetTotalLength() : 0.0f;
      session.Frame(kDt);
      if (player && deathFrame < 0 && player->playerState == PlayerState::Dead) {
        deathFrame = frame;
        out.distance = player->curTotalDis + player->curDis;
        if (player->curOutGroundTime >= player->canOutGroundTime) {
          out.cause = "fall";
          int i = std::clamp(static_cast<int>(std::lround((out.distance - grid.start) / grid.step)), 0,
                             std::max(0, grid.samples() - 1));
          if (i < static_cast<int>(grid.piece.size())) out.what = grid.piece[i];
        } else if (eng::GameObject* hit = player->lastHitItem.get(); hit && hit->CompareTag("Saw")) {
          out.cause = "saw";
          out.what = ItemOf(hit);
        } else if (eng::GameObject* last = player->lastHitItem.get();
                   last && lengthBefore <= LevelChecker::kSegment + 0.01f &&
                   (last->CompareTag("Obstacle") || last->CompareTag("Obstacle2"))) {
          out.cause = "worn";
          out.what = ItemOf(last);
        } else {
          out.cause = "saw";  // the rider's own body met a saw
          int i = std::clamp(static_cast<int>(std::lround((out.distance - grid.start) / grid.step)), 0,
                             std::max(0, grid.samples() - 1));
          if (i < static_cast<int>(grid.blocker.size())) out.what = grid.blocker[i];
        }
      }
    }
    if (!end.is_null()) {
      out.ended = true;
      out.won = end.value("success", false);
      out.multiplier = end.value("multiplier", 0.0);
      out.coins = end.value("coins", 0);
      int from = rideStart < 0 ? 0 : rideStart;
      out.runSeconds = std::round((frame - from) * 100.0 / 60.0) / 100.0;
      if (out.won) {
        out.cause.clear();
        out.what.clear();
        out.distance = out.roadLength;
      } else if (out.cause.empty()) {
        out.cause = "fall";
      }
    } else {
      out.cause = rideStart < 0 ? "no-start" : "timeout";
      if (auto* player = PlayerCtrl::Instance() ? PlayerCtrl::Instance()->CurPlayer() : nullptr)
        out.distance = player->curTotalDis + player->curDis;
    }
  }
  CleanSlate();
  return out;
}

}  // namespace tovrin
