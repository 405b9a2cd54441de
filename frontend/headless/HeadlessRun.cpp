#include "frontend/headless/HeadlessRun.h"

#include <cmath>
#include <iostream>

#include "engine/assets/SoundlessScope.h"
#include "engine/core/Log.h"
#include "engine/sdk/AdMediation.h"
#include "frontend/headless/AppLifecycle.h"
#include "frontend/headless/ContentVersion.h"
#include "frontend/headless/InputRecorder.h"
#include "frontend/headless/InputScript.h"
#include "frontend/headless/Replay.h"
#include "game/kit/VeskManager.h"

namespace tovrin {

int RunHeadless(const HeadlessOptions& opt) {
  eng::SoundlessScope soundless;  // nothing is played: clips need only their lengths
  InputScript script;
  if (!opt.inputPath.empty()) {
    std::string error;
    if (!InputScript::Load(opt.inputPath, script, error)) {
      eng::log::Error(error);
      return 2;
    }
  }

  SessionOptions so = opt.session;
  // A script that says which screen it was made for runs on that screen
  // unless --screen asks for another (its coordinates are then scaled).
  if (!opt.explicitScreen && script.screenW > 0) so.screenW = script.screenW, so.screenH = script.screenH;
  script.ScaleTo(so.screenW, so.screenH);
  replay::Prepare(script, so);
  const bool live = script.live();

  // A recording ends where its end line says unless told otherwise.
  const bool toEnd = opt.frames < 0 && opt.seconds < 0 && script.end >= 0;
  int frames = opt.frames >= 0 ? opt.frames : opt.seconds >= 0 ? static_cast<int>(std::lround(opt.seconds * 60.0)) : 600;

  InputRecorder recorder;
  if (!opt.recordPath.empty()) {
    InputRecorder::Start start;
    start.screenW = so.screenW;
    start.screenH = so.screenH;
    start.clockMs = so.clockStartMs >= 0 ? so.clockStartMs : GameSession::PinnedEpochMs();
    start.content = ContentVersion(so.resources);
    start.adsManual = script.adsManual;
    start.live = live;
    std::string why;
    if (!recorder.Open(opt.recordPath, start, why)) {
      std::cerr << "tovrin: " << why << "\n";
      return 2;
    }
    so.onStoreReady = [&recorder] { recorder.SavePrefs(); };
  }

  int signal = 0;
  {
  GameSession session(so);
  if (!session.ok()) return 1;
  replay::Begin(script, opt.inputPath, so.resources);
  eng::World& world = session.world();
  InputPlayer player(std::move(script));
  AppLifecycle life(world);
  life.onFocus = [&recorder](bool in) { recorder.Focus(in); };
  life.onBackground = [&recorder](bool background) { recorder.App(!background); };
  player.onFocus = [&life](bool in) { life.SetFocus(in); };
  player.onApp = [&life](bool foreground) {
    if (foreground) life.EnterForeground();
    else life.EnterBackground();
  };
  // In the background no frame runs, so the game's clock stands still; a
  // script on that clock goes on by the frames it spends waiting.
  double waited = 0;
  auto clock = [&](int i) { return live ? world.unscaledTime() + waited : static_cast<double>(i) / 60.0; };
  for (int i = 0; toEnd ? clock(i) < player.script().end - 1e-9 : i < frames; ++i) {
    if ((signal = GameSession::QuitSignal()) != 0) {
      GameSession::FlushSaves();
      break;
    }
    double t = clock(i);
    recorder.SetTime(t);
    player.ApplyUntil(t, [&](const InputEvent& e) {
      if (e.kind == InputEvent::Kind::AdClose && eng::sdk::AdMediation::IsShowingVideo()) recorder.AdClosed();
      if (e.kind == InputEvent::Kind::Resize) recorder.Resized(static_cast<int>(e.x), static_cast<int>(e.y));
      player.ApplyToGame(e);
    });
    float dt = player.FrameLengthAt(t);
    if (life.background()) {
      waited += dt;
      continue;
    }
    recorder.FrameLength(dt);
    session.Frame(dt);
    recorder.SetTime(clock(i + 1));
  }
  recorder.Finish();
  }
  // Stopped by SIGINT or SIGTERM after the saves were flushed: say so the usual way.
  return signal ? 128 + signal : 0;
}

}  // namespace tovrin
