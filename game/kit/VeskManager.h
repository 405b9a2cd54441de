#pragma once
#include <string>

#include "game/kit/SingletonMonoBehavior.h"

namespace Vesk {

// Starts the publisher kit on its first frame, apart from the game's
// launcher: app events, the ad facade (which loads the first interstitial)
// and the app platform's dependency check; then ticks the ad facade every frame.
class VeskManager : public SingletonMonoBehavior<VeskManager> {
  ENG_COMPONENT(VeskManager)
 public:
  static constexpr const char* VERSION_CODE = "0.5.8";
  static constexpr float interTime = 60.0f;  // least seconds between interstitials
  // The ad network's app key: a setting (eng::sdk::AdMediation::AppKeySetting).
  static std::string AdAppKey();

  void Start() override;
  void Update() override;
  // The front end reports the window (the app) gaining or losing focus.
  void OnApplicationFocus(bool focus);
  // The native rate dialog; nothing in the game asks for it.
  void ShowRate();
};

}  // namespace Vesk
