#include "frontend/headless/HeadlessRun.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "frontend/headless/InputScript.h"

namespace tovrin {

int RunHeadless(const HeadlessOptions& opt) {
  InputScript script;
  if (!opt.inputPath.empty()) {
    std::ifstream in(opt.inputPath);
    if (!in) {
      eng::log::Error("cannot read the input script " + opt.inputPath);
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> errors;
    script = InputScript::Parse(ss.str(), errors);
    for (auto& e : errors) eng::log::Error("input script " + opt.inputPath + ", " + e);
  }
  int frames = opt.frames >= 0 ? opt.frames : opt.seconds >= 0 ? static_cast<int>(std::lround(opt.seconds * 60.0)) : 600;

  int signal = 0;
  {
    GameSession session(opt.session);
    if (!session.ok()) return 1;
    InputPlayer player(std::move(script));
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < frames; ++i) {
      if ((signal = GameSession::QuitSignal()) != 0) {
        GameSession::FlushSaves();
        break;
      }
      player.ApplyUntil(static_cast<double>(i) / 60.0);
      session.Frame(dt);
    }
  }
  // Stopped by SIGINT or SIGTERM after the saves were flushed: say so the usual way.
  return signal ? 128 + signal : 0;
}

}  // namespace tovrin
