/*
 * Builds a running game for the meta screen tests and gives them helpers to step time, send
 * pointer input, set coins and read state. MetaEnv resets the process-wide singletons, makes a
 * world, then brings up tables, managers and the run controller in that order; its destructor
 * drops the world before it resets the same globals. Seconds, Tap and Drag step the world through
 * Frames, so a test decides how far an animation gets. BusLog records messages beside it.
 */
#pragma once
// The game brought up as the launcher does (window layers, tables, managers,
// the run controller with its game type set, the coin collector and the pool),
// with the clock pinned and taps routed through the UI as a finger would.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AppEvents.h"
#include "engine/sdk/SdkSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Launch.h"
#include "game/app/CoDelegator.h"
#include "game/app/GameStateMgr.h"
#include "game/app/Send.h"
#include "game/app/TimeMgr.h"
#include "game/content/ObjectPool.h"
#include "game/data/RefDataMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/LevelRewardMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/economy/TovrinMgr.h"
#include "game/kit/SingletonRegistry.h"
#include "game/kit/VeskManager.h"
#include "game/player/GainCoinCtrl.h"
#include "game/screens/meta/RateMgr.h"
#include "game/ui/MsgTipWindow.h"
#include "game/ui/SettingsMgr.h"
#include "game/ui/WindowMgr.h"
#include "tests/app/TestEnv.h"

namespace tovrin::test {

// The level is applied only above 1 and the coins only above 0; otherwise the fresh save's own
// values stand.
struct MetaOptions {
  bool adEnable = true;
  bool startKit = false;  // the ad facade running, with videos that load at once and play 0.5 s
  int level = 1;
  double coins = 0;
  double clockMillis = 1767225600000.0;  // 2026-01-01 00:00:00 UTC
};

// Each canvas name stands twice, as a field of the root component and as a child, so the two have
// to change together.
inline const char* kMetaUIRoot = R"({
  "name": "UIRoot",
  "components": [ { "type": "UIRootTwoD", "normalCanvas": "NormalCanvas", "modalCanvas": "ModalCanvas",
                    "tipCanvas": "TipCanvas", "systemCanvas": "SystemCanvas" } ],
  "children": [
    { "name": "NormalCanvas", "layer": "UI", "components": [ { "type": "Canvas", "sortingOrder": 0 } ] },
    { "name": "ModalCanvas", "layer": "UI", "components": [ { "type": "Canvas", "sortingOrder": 100 } ] },
    { "name": "TipCanvas", "layer": "UI", "components": [ { "type": "Canvas", "sortingOrder": 200 } ] },
    { "name": "SystemCanvas", "layer": "UI", "components": [ { "type": "Canvas", "sortingOrder": 300 } ] }
  ]
})";

// Every message of the given kinds, in the order they were sent.
struct BusLog {
  // Filled in step with seen, so the same index means the same message in both.
  std::vector<SendType> order;
  std::vector<std::pair<SendType, Objs>> seen;
  std::vector<SendType> types;
  explicit BusLog(std::vector<SendType> watch) : types(std::move(watch)) {
    for (SendType t : types)
      Send::RegisterMsg(t, BroadcastCallBack::Make(this, [this, t](Objs& o) {
                          order.push_back(t);
                          seen.emplace_back(t, o);
                        }));
  }
  // Unregisters with an empty callback made for this object, so the match has to rest on the owner
  // and not on the function. A handler left behind would write into a destroyed log.
  ~BusLog() {
    for (SendType t : types) Send::UnregisterMsg(t, BroadcastCallBack::Make(this, {}));
  }
  // The registered handlers hold this object's address, which a copy would not share.
  BusLog(const BusLog&) = delete;
  BusLog& operator=(const BusLog&) = delete;
  int Count(SendType t) const {
    int n = 0;
    for (SendType s : order) n += s == t;
    return n;
  }
  void Clear() {
    order.clear();
    seen.clear();
  }
};

struct MetaEnv {
  // Declared ahead of env, so capturing starts before the constructor body and still runs while
  // the world is torn down.
  eng::log::Capture logs;
  std::unique_ptr<CleanWorld> env;
  BattleCtrl* ctrl = nullptr;

  explicit MetaEnv(const MetaOptions& o = {}) {
    eng::log::SetConsole(false);
    // Clears what an earlier test in this process left behind, before anything new is built on it.
    eng::sdk::SdkSystem::ResetAll();
    eng::sdk::AppEvents::Reset();
    Vesk::SingletonRegistry::ResetAll();
    env = std::make_unique<CleanWorld>();
    // Pinned before tables and managers come up, so a clock read during their set-up already gives
    // the test's time.
    TimeMgr::SetFixedClockMillis(o.clockMillis);
    eng::Input::SetScreenSize(1080, 1920);
    eng::Prefab::FromJson(nlohmann::json::parse(kMetaUIRoot), "test/UIRoot")->Instantiate();
    env->world->CreateObject("ObjectPool")->AddComponent<ObjectPool>();
    env->world->CreateObject("GainCoinCtrl")->AddComponent<GainCoinCtrl>();
    if (o.startKit) {
      eng::sdk::AdMediation::Settings s;
      s.loadSeconds = 0;
      s.rewardSeconds = 0.5f;
      // Set before the VeskManager component is added, so the facade starts with these times.
      eng::sdk::AdMediation::SetSettings(s);
      env->world->CreateObject("VeskManager")->AddComponent<Vesk::VeskManager>();
    }
    eng::RoutineHandle tables = CoDelegator::Coroutine(RefDataMgr::Instance().Init());
    // The table load is a coroutine and needs frames to advance. The cap of 240 frames, 4 s at 60
    // a second, keeps a load that never ends from hanging the test.
    for (int i = 0; i < 240 && CoDelegator::Instance()->IsRunning(tables); ++i) Frames(1);
    Launch::InitManagers();
    // AddLv takes a difference, so the present level is subtracted: going from 1 to 5 adds 4.
    if (o.level > 1) GradeMgr::Instance().AddLv(GameType::Tovrin, o.level - GradeMgr::Instance().GetLv(GameType::Tovrin));
    if (o.coins > 0) CurrencyMgr::Instance().AddCoin(GameType::Tovrin, BigNumber(o.coins));
    ctrl = env->world->CreateObject("BattleCtrl")->AddComponent<BattleCtrl>();
    // Set ahead of Init and SetGameType, so both find the flag in place.
    ctrl->adEnable = o.adEnable;
    ctrl->Init();
    ctrl->SetGameType(GameType::Tovrin);
    Frames(2);
  }
  ~MetaEnv() {
    // The world goes first, while the singletons its components may still call exist.
    env.reset();
    TimeMgr::SetFixedClockMillis(-1);
    Vesk::SingletonRegistry::ResetAll();
    eng::sdk::SdkSystem::ResetAll();
    eng::sdk::AppEvents::Reset();
  }

  void Frames(int n) { env->Frames(n); }
  // Counts 60 frames a second, rounded up. The small subtraction stops float error from adding a
  // frame: 0.3 s may come out a hair above 18 and still gives 18, while 0.51 s gives 31.
  void Seconds(float s) { Frames(static_cast<int>(std::ceil(s * 60 - 1e-4f))); }
  double Time() const { return env->world->time(); }
  GameState State() const { return GameStateMgr::Instance().curState; }
  bool IsOpen(const std::string& window) const { return WindowMgr::Instance().IsOpen(window); }

  static double Coins() {
    BigNumber c = CurrencyMgr::Instance().GetCoin(GameType::Tovrin);
    // Brings the amount to the unit of zero, so that Number() can be compared as plain coins.
    BigNumber::FixEqualUnit(c, BigNumber(0.0));
    return c.Number();
  }
  static void SetCoins(double coins) {
    CurrencyMgr& c = CurrencyMgr::Instance();
    // Takes the whole balance away first, so the result does not depend on what was held: 500 held
    // and 1999 asked for goes to 0, then to 1999.
    c.MinCoin(GameType::Tovrin, c.GetCoin(GameType::Tovrin));
    c.AddCoin(GameType::Tovrin, BigNumber(coins));
  }

  static eng::Vec2 CentreOf(eng::GameObject& go) {
    eng::Rect r = eng::RectTransform::Ensure(go).ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Press and release fall in separate frames, so a tap moves the world on by two.
  void Tap(eng::Vec2 p) {
    eng::Input::PointerPress(p);
    Frames(1);
    eng::Input::PointerRelease(p);
    Frames(1);
  }
  // A failed ASSERT returns from this helper only; the calling test is marked failed but goes on.
  void Tap(eng::Component* c) {
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->gameObject().activeInHierarchy()) << c->gameObject().name() << " is not on screen";
    Tap(CentreOf(c->gameObject()));
  }
  void Tap(eng::GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << go->name() << " is not on screen";
    Tap(CentreOf(*go));
  }
  // A horizontal drag of dx pixels at height y, in steps of a frame each.
  void Drag(eng::Vec2 from, float dx, int steps = 10) {
    eng::Input::PointerPress(from);
    Frames(1);
    // Step i lies at dx * i / steps, so 300 pixels in 10 steps moves 30 a frame.
    for (int i = 1; i <= steps; ++i) {
      eng::Input::PointerMove(from + eng::Vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0));
      Frames(1);
    }
    eng::Input::PointerRelease(from + eng::Vec2(dx, 0));
    Frames(1);
  }
  // Gives an empty string when the tip is closed. The open check comes first, so the instance is
  // not asked for without need.
  std::string Tip() const {
    if (!WindowMgr::Instance().IsOpen("MsgTipWindow")) return "";
    MsgTipWindow* tip = MsgTipWindow::Instance();
    return tip && tip->txtTitle ? tip->txtTitle->text() : "";
  }
};

// Null counts as not shown, so a false result does not prove that the object exists.
inline bool Shown(const eng::GameObject* g) { return g && g->activeInHierarchy(); }
inline bool Shown(const eng::Component* c) { return c && c->gameObject().activeInHierarchy(); }

}  // namespace tovrin::test
