#include "frontend/headless/AppLifecycle.h"

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "frontend/headless/GameSession.h"
#include "game/kit/VeskManager.h"

namespace tovrin {

void AppLifecycle::Commit() { GameSession::FlushSaves(); }

void AppLifecycle::SetFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  // Saves first: a phone may end the app at any time once it loses focus.
  if (!focused) Commit();
  if (onFocus) onFocus(focused);
  if (auto* vm = world_.FindObjectOfType<Vesk::VeskManager>()) vm->OnApplicationFocus(focused);
}

void AppLifecycle::EnterBackground() {
  if (background_) return;
  background_ = true;
  eng::Trace::Emit("app", {{"what", "background"}});
  if (onBackground) onBackground(true);
  // The platform may end a backgrounded app without another word: losing
  // the focus flushes the saves, and so does going when it was already lost.
  if (focused_) SetFocus(false);
  else Commit();
  if (onPauseAudio) onPauseAudio(true);
}

void AppLifecycle::EnterForeground() {
  if (!background_) return;
  background_ = false;
  eng::Trace::Emit("app", {{"what", "foreground"}});
  if (onBackground) onBackground(false);
  if (onPauseAudio) onPauseAudio(false);
  SetFocus(true);
}

void AppLifecycle::LowMemory() {
  eng::Trace::Emit("app", {{"what", "low_memory"}});
  Commit();
  if (onLowMemory) onLowMemory();
}

void AppLifecycle::Terminating() {
  eng::Trace::Emit("app", {{"what", "terminating"}});
  Commit();
}

}  // namespace tovrin
