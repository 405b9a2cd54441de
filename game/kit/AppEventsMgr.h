#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdk/AppEvents.h"
#include "game/kit/Singleton.h"

namespace Vesk {

// Sends analytics as app events to the social network's SDK. Until that SDK
// reports itself initialised, events wait in two queues and are replayed once
// it is: parameterless ones first, then those with parameters.
class AppEventsMgr : public Singleton<AppEventsMgr> {
 public:
  using Value = eng::sdk::AppEventValue;
  using Params = eng::sdk::AppEventParams;

  void Init();
  void InitCallback();
  void OnPause(bool pauseStatus);
  void OnHideGame(bool isGameShown);

  // One parameter param = obj, or none when either is missing.
  void Log_Event(const std::string& eventName, std::optional<Value> obj, std::optional<std::string> param);
  // A missing map is an error and sends nothing.
  void Log_Event(const std::string& eventName, std::optional<Params> value);

  void TrackEvent(const std::string& eventName, std::optional<Params> eventParam);
  void TrackStoredEvent();

  const std::vector<std::string>& StoredEvent() const { return storedEvent; }
  const std::vector<std::pair<std::string, Params>>& StoredComplexEvent() const { return storedComplexEvent; }

 private:
  void StartSdk();

  std::vector<std::string> storedEvent;
  std::vector<std::pair<std::string, Params>> storedComplexEvent;
};

}  // namespace Vesk
