#pragma once
// The game brought up as the launcher does, on the shipped screens: window
// layers, managers, the run controller with its game type set, and the main
// screen open. Pointer helpers tap on-screen elements through the UI's own
// routing, so a test sees what a finger would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/SdkSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Launch.h"
#include "game/app/CoDelegator.h"
#include "game/app/GameStateMgr.h"
#include "game/app/ToolMgr.h"
#include "game/data/RefDataMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/LevelRewardMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/economy/TovrinMgr.h"
#include "game/kit/SingletonRegistry.h"
#include "game/kit/VeskManager.h"
#include "game/screens/meta/RateMgr.h"
#include "game/ui/MsgTipWindow.h"
#include "game/ui/SettingsMgr.h"
#include "game/ui/UIRootTwoD.h"
#include "game/ui/WindowMgr.h"
#include "tests/app/TestEnv.h"

namespace tovrin::test {

struct ScreensOptions {
  bool adEnable = true;
  bool startKit = false;  // the ad facade running, with videos that load at once
  int level = 1;
  double coins = 0;
  std::string dataDir;  // saves kept in this folder (a restart of the app sees them)
};

inline const char* kUIRootJson = R"({
  "name": "UIRoot",
  "components": [ { "type": "UIRootTwoD", "normalCanvas": "NormalCanvas", "modalCanvas": "ModalCanvas",
                    "tipCanvas": "TipCanvas", "systemCanvas": "SystemCanvas" } ],
  "children": [
    { "name": "NormalCanvas", "components": [ { "type": "Canvas", "sortingOrder": 0 } ] },
    { "name": "ModalCanvas", "components": [ { "type": "Canvas", "sortingOrder": 100 } ] },
    { "name": "TipCanvas", "components": [ { "type": "Canvas", "sortingOrder": 200 } ] },
    { "name": "SystemCanvas", "components": [ { "type": "Canvas", "sortingOrder": 300 } ] }
  ]
})";

struct ScreensEnv {
  eng::log::Capture logs;
  std::unique_ptr<CleanWorld> env;
  BattleCtrl* ctrl = nullptr;
  std::string dataDir;

  explicit ScreensEnv(const ScreensOptions& o = {}) : dataDir(o.dataDir) {
    eng::log::SetConsole(false);
    eng::sdk::SdkSystem::ResetAll();
    Vesk::SingletonRegistry::ResetAll();
    env = std::make_unique<CleanWorld>();
    if (!dataDir.empty()) eng::Prefs::Global().Open(dataDir);
    eng::Input::SetScreenSize(1080, 1920);
    auto root = eng::Prefab::FromJson(nlohmann::json::parse(kUIRootJson), "test/UIRoot");
    root->Instantiate();
    if (o.startKit) {
      eng::sdk::AdMediation::Settings s;
      s.loadSeconds = 0;
      s.rewardSeconds = 0.5f;
      eng::sdk::AdMediation::SetSettings(s);
      env->world->CreateObject("VeskManager")->AddComponent<Vesk::VeskManager>();
    }
    // The tables first (the unit names of big numbers), then the launcher's order of managers.
    eng::RoutineHandle tables = CoDelegator::Coroutine(RefDataMgr::Instance().Init());
    for (int i = 0; i < 120 && CoDelegator::Instance()->IsRunning(tables); ++i) Frames(1);
    Launch::InitManagers();
    if (o.level > 1) GradeMgr::Instance().AddLv(GameType::Tovrin, o.level - GradeMgr::Instance().GetLv(GameType::Tovrin));
    if (o.coins > 0) CurrencyMgr::Instance().AddCoin(GameType::Tovrin, BigNumber(o.coins));
    ctrl = env->world->CreateObject("BattleCtrl")->AddComponent<BattleCtrl>();
    ctrl->adEnable = o.adEnable;
    ctrl->Init();
    ctrl->SetGameType(GameType::Tovrin);
    Frames(2);  // lay the screens out; the kit starts and loads its first video
  }
  ~ScreensEnv() {
    if (!dataDir.empty()) {
      eng::Prefs::Global().Commit();
      eng::Prefs::Global().Close();
    }
    env.reset();
    Vesk::SingletonRegistry::ResetAll();
    eng::sdk::SdkSystem::ResetAll();
  }

  void Frames(int n) { env->Frames(n); }
  void Seconds(float s) { Frames(static_cast<int>(std::ceil(s * 60 - 1e-4f))); }
  GameState State() const { return GameStateMgr::Instance().curState; }
  bool IsOpen(const std::string& window) const { return WindowMgr::Instance().IsOpen(window); }

  double Coins() const {
    BigNumber c = CurrencyMgr::Instance().GetCoin(GameType::Tovrin);
    c.FixEqualUnit(c, BigNumber(0.0));
    return c.Number();
  }
  int Level() const { return GradeMgr::Instance().GetLv(GameType::Tovrin); }

  static eng::Vec2 CentreOf(eng::GameObject& go) {
    eng::Rect r = eng::RectTransform::Ensure(go).ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Press and release at a screen point, a frame each.
  void Tap(eng::Vec2 p) {
    eng::Input::PointerPress(p);
    Frames(1);
    eng::Input::PointerRelease(p);
    Frames(1);
  }
  void Tap(eng::Component* c) {
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->gameObject().activeInHierarchy()) << c->gameObject().name() << " is not on screen";
    Tap(CentreOf(c->gameObject()));
  }
  // The last tip shown, or "" when no tip is up.
  std::string Tip() const {
    if (!WindowMgr::Instance().IsOpen("MsgTipWindow")) return "";
    MsgTipWindow* tip = MsgTipWindow::Instance();
    return tip && tip->txtTitle ? tip->txtTitle->text() : "";
  }
  // A run of the given outcome, reported as the player would, and the end
  // screen 2 s later. The rider stays where it stands, so that nothing else
  // is picked up meanwhile.
  void EndRun(bool success, float mul, int pickups) {
    ctrl->getCoin = 0;
    ctrl->rewardMul = 1;
    for (int i = 0; i < pickups; ++i) ctrl->GetCoin();
    ctrl->GameOver(success, mul);
    Seconds(2.1f);
  }
};

inline bool Shown(const eng::Component* c) { return c && c->gameObject().activeInHierarchy(); }
inline bool ShownSelf(const eng::Component* c) { return c && c->gameObject().activeSelf(); }
inline eng::Color Hex(const char* rrggbbaa) { return ToolMgr::HtmlToColor(rrggbbaa); }

// A fresh folder for saves that outlive one ScreensEnv.
struct TempData {
  std::filesystem::path dir;
  explicit TempData(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / ("tovrin_screens_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~TempData() { std::filesystem::remove_all(dir); }
  std::string str() const { return dir.string(); }
};

}  // namespace tovrin::test
