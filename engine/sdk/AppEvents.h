#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace eng::sdk {

using AppEventValue = std::variant<int, std::string>;
using AppEventParams = std::map<std::string, AppEventValue>;

// Stand-in for the social network's app-events SDK. Init completes on a later
// frame (from the SDK pump); a sent event becomes a trace event "analytics"
// {name, params} and, when the front end has set a data folder, one JSON line
// in <folder>/app_events.jsonl.
class AppEvents {
 public:
  static constexpr const char* kFileName = "app_events.jsonl";

  static bool IsInitialized();
  // onInitComplete runs once the start-up is over, whether it worked or not
  // (ask IsInitialized); onHideGame(shown) when the SDK covers or uncovers the game.
  static void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame = {});
  static void ActivateApp();
  // Before Init has completed the event is dropped with a warning, as the
  // network's SDK does.
  static void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                          const AppEventParams& params = {});

  // Where the events file goes; "" (the default) writes no file.
  static void SetDataFolder(const std::string& folder);
  static const std::string& DataFolder();
  // The SDK covers (false) or uncovers (true) the game: reaches onHideGame.
  static void NotifyGameShown(bool isGameShown);

  // ---- scripting and read-outs (tests) ----
  // Outcome of the next start-up; start-ups past the script succeed.
  static void QueueInitResult(bool success);
  static int InitCalls();
  static int Activations();
  struct Sent {
    std::string name;
    std::optional<float> valueToSum;
    AppEventParams params;
  };
  static const std::vector<Sent>& SentEvents();
  static void ClearSent();

  static void Pump();
  static void Reset();
};

}  // namespace eng::sdk
