/*
 * Carries a recording's conditions over to a session in two steps: Prepare changes the options
 * before the start, Begin acts once the session runs.
 */
#include "frontend/headless/Replay.h"

#include "engine/core/Log.h"
#include "engine/sdk/AdMediation.h"
#include "frontend/headless/ContentVersion.h"

namespace tovrin::replay {

void Prepare(const InputScript& script, SessionOptions& session) {
  // clockMs is -1 without a clock line, and the session then keeps its own clock.
  if (script.clockMs >= 0) {
    session.clockStartMs = script.clockMs;
    session.pinClock = true;
  }
  if (!script.prefs.empty()) {
    // Recorded values go first, so those already in the session come later in the list.
    std::vector<std::string> prefs = script.prefs;
    prefs.insert(prefs.end(), session.prefs.begin(), session.prefs.end());
    session.prefs = std::move(prefs);
  }
}

void Begin(const InputScript& script, const std::string& scriptPath, const std::string& resources) {
  if (!script.content.empty()) {
    std::string here = ContentVersion(resources);
    if (here != script.content)
      eng::log::Warning("the recording " + scriptPath + " was made with content " + script.content +
                        " but these resources are " + here + "; the replay may differ");
  }
  if (script.adsManual) {
    // Read, changed and written back so that the other ad settings survive.
    auto ads = eng::sdk::AdMediation::GetSettings();
    ads.autoClose = false;
    eng::sdk::AdMediation::SetSettings(ads);
  }
}

}  // namespace tovrin::replay
