#include "frontend/headless/HeadlessRun.h"

#include <cmath>

#include "engine/core/Log.h"
#include "frontend/headless/InputScript.h"

namespace tovrin {

int RunHeadless(const HeadlessOptions& opt) {
  InputScript script;
  if (!opt.inputPath.empty()) {
    std::string error;
    if (!InputScript::Load(opt.inputPath, script, error)) {
      eng::log::Error(error);
      return 2;
    }
  }
  int frames = opt.frames >= 0 ? opt.frames : opt.seconds >= 0 ? static_cast<int>(std::lround(opt.seconds * 60.0)) : 600;

  GameSession session(opt.session);
  if (!session.ok()) return 1;
  InputPlayer player(std::move(script));
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < frames; ++i) {
    player.ApplyUntil(static_cast<double>(i) / 60.0);
    session.Frame(dt);
  }
  return 0;
}

}  // namespace tovrin
