/*
 * Delivers analytics events to the app events SDK and holds them back while it is not initialised.
 * Both Log_Event overloads end in TrackEvent, which sends at once or puts the event in one of two
 * queues, depending on whether it has parameters. When the SDK answers, InitCallback activates the
 * app and replays both queues.
 */
#include "game/kit/AppEventsMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Vesk {

using eng::sdk::AppEvents;

void AppEventsMgr::StartSdk() {
  // Reached through Instance: the SDK may answer after a kit reset.
  AppEvents::Init([] { AppEventsMgr::Instance().InitCallback(); },
                  [](bool shown) { AppEventsMgr::Instance().OnHideGame(shown); });
}

void AppEventsMgr::Init() {
  if (AppEvents::IsInitialized()) AppEvents::ActivateApp();
  else StartSdk();
}

void AppEventsMgr::InitCallback() {
  if (AppEvents::IsInitialized()) {
    AppEvents::ActivateApp();
    TrackStoredEvent();
  } else {
    eng::log::Error("Failed to Initialize the app events SDK");
  }
}

void AppEventsMgr::OnPause(bool pauseStatus) {
  if (!pauseStatus) return;
  Init();
}

// Time scale 0 freezes scaled game time while the game is hidden. Coming back sets 1, whatever the
// scale was before.
void AppEventsMgr::OnHideGame(bool isGameShown) { eng::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

void AppEventsMgr::Log_Event(const std::string& eventName, std::optional<Value> obj,
                             std::optional<std::string> param) {
  // A Stick upgrade from level 4 to 5, for example, arrives as "P3_Stick_lv" with the single
  // parameter upgrade = 5.
  if (obj && param) TrackEvent(eventName, Params{{*param, *obj}});
  else TrackEvent(eventName, std::nullopt);
}

void AppEventsMgr::Log_Event(const std::string& eventName, std::optional<Params> value) {
  if (!value) {
    eng::log::Error("FB Evenet dic is null!");
    return;
  }
  TrackEvent(eventName, std::move(value));
}

void AppEventsMgr::TrackEvent(const std::string& eventName, std::optional<Params> eventParam) {
  if (AppEvents::IsInitialized()) {
    AppEvents::LogAppEvent(eventName, std::nullopt, eventParam ? *eventParam : Params{});
    return;
  }
  if (eventParam) storedComplexEvent.emplace_back(eventName, std::move(*eventParam));
  else storedEvent.push_back(eventName);
}

void AppEventsMgr::TrackStoredEvent() {
  // The queue is moved out before the loop because TrackEvent appends to the same vector when the
  // SDK is not initialised, which would invalidate a loop running over it.
  auto plain = std::move(storedEvent);
  storedEvent.clear();
  for (auto& name : plain) TrackEvent(name, std::nullopt);
  auto complex = std::move(storedComplexEvent);
  storedComplexEvent.clear();
  for (auto& [name, params] : complex) TrackEvent(name, std::move(params));
}

}  // namespace Vesk
