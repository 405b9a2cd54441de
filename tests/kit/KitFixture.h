#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AppEvents.h"
#include "engine/sdk/SdkSystem.h"
#include "game/kit/SingletonRegistry.h"
#include "game/kit/VeskManager.h"

// One scene, a clean kit and clean SDKs per test, with every log line and
// "ad" trace event stamped with the game time it happened at.
class KitTest : public ::testing::Test {
 protected:
  struct Line {
    double t;
    std::string text;
  };

  void SetUp() override {
    eng::sdk::SdkSystem::ResetAll();
    Vesk::SingletonRegistry::ResetAll();
    eng::Prefs::Global().Reset();
    eng::log::SetConsole(false);
    logSink_ = eng::log::AddSink([this](eng::log::Level, const std::string& t) { lines.push_back({w.time(), t}); });
    traceSink_ = eng::Trace::AddSink([this](const std::string& ev, const nlohmann::json& f) {
      if (ev == "ad") ads.push_back(f["kind"].get<std::string>() + ":" + f["what"].get<std::string>());
    });
  }
  void TearDown() override {
    eng::log::RemoveSink(logSink_);
    eng::Trace::RemoveSink(traceSink_);
    Vesk::SingletonRegistry::ResetAll();
    eng::sdk::SdkSystem::ResetAll();
    eng::Prefs::Global().Reset();
    eng::log::SetConsole(true);
  }

  // The kit's start-up object, as the first scene holds it; it starts on the first frame.
  Vesk::VeskManager* StartKit() {
    auto* vm = w.CreateObject("VeskManager")->AddComponent<Vesk::VeskManager>();
    Frames(1);
    return vm;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(1.0f / 60);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  std::vector<double> TimesOf(const std::string& text) const {
    std::vector<double> out;
    for (auto& l : lines)
      if (l.text == text) out.push_back(l.t);
    return out;
  }
  bool Logged(const std::string& text) const { return !TimesOf(text).empty(); }
  std::vector<std::string> SentNames() const {
    std::vector<std::string> out;
    for (auto& e : eng::sdk::AppEvents::SentEvents()) out.push_back(e.name);
    return out;
  }

  static constexpr double kFrame = 1.0 / 60;
  eng::World w;
  std::vector<Line> lines;
  std::vector<std::string> ads;
  int logSink_ = 0, traceSink_ = 0;
};
