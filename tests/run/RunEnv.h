#pragma once
// A clean game with a run controller in the scene, the wallet and the level
// counter set up as at start-up, and the kit's analytics queue empty.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/sdk/AppEvents.h"
#include "game/app/BattleCtrl.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/kit/AppEventsMgr.h"
#include "game/kit/SingletonRegistry.h"
#include "tests/app/TestEnv.h"

namespace tovrin::test {

inline std::string RunFixtures() { return std::string(TOVRIN_SOURCE_DIR) + "/tests/run/fixtures"; }

struct TraceSpy {
  struct Event {
    std::string name;
    nlohmann::json fields;
  };
  std::vector<Event> events;
  int id;
  TraceSpy() {
    id = eng::Trace::AddSink([this](const std::string& e, const nlohmann::json& f) { events.push_back({e, f}); });
  }
  ~TraceSpy() { eng::Trace::RemoveSink(id); }
  std::vector<nlohmann::json> Named(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
      if (e.name == name) out.push_back(e.fields);
    return out;
  }
};

struct RunEnv {
  eng::log::Capture logs;  // keeps expected errors (missing windows) off the console
  std::unique_ptr<CleanWorld> env;
  BattleCtrl* ctrl = nullptr;

  explicit RunEnv(const std::string& resources = std::string(TOVRIN_SOURCE_DIR) + "/resources") {
    eng::log::SetConsole(false);
    Vesk::SingletonRegistry::ResetAll();
    eng::sdk::AppEvents::Reset();
    env = std::make_unique<CleanWorld>(resources);
    GradeMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
    ctrl = env->world->CreateObject("BattleCtrl")->AddComponent<BattleCtrl>();
    ctrl->curGameType = GameType::Tovrin;
  }
  ~RunEnv() {
    env.reset();
    Vesk::SingletonRegistry::ResetAll();
    eng::sdk::AppEvents::Reset();
  }
  void Frames(int n) { env->Frames(n); }
  double Coins() const {
    BigNumber c = CurrencyMgr::Instance().GetCoin(GameType::Tovrin);
    c.FixEqualUnit(c, BigNumber(0.0));
    return c.Number();
  }
  // The level to be played next, set directly in the counter.
  void SetLevel(int lv) { GradeMgr::Instance().AddLv(GameType::Tovrin, lv - GradeMgr::Instance().GetLv(GameType::Tovrin)); }
};

}  // namespace tovrin::test
