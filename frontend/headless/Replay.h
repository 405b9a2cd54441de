#pragma once
#include <string>

#include "frontend/headless/GameSession.h"
#include "frontend/headless/InputScript.h"

namespace tovrin {

// What both front ends do with a script that is a recording.
namespace replay {

// The recording's clock and saved values go into the session; values given
// with --pref still win over the recorded ones.
void Prepare(const InputScript& script, SessionOptions& session);

// After the session has started (so that it shows in the trace): a warning
// when the script was recorded with other content than the resources have;
// the ad stand-in waits for the player's close when the recording did.
void Begin(const InputScript& script, const std::string& scriptPath, const std::string& resources);

}  // namespace replay
}  // namespace tovrin
