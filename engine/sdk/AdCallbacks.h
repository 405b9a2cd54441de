#pragma once
#include <functional>
#include <string>

#include "engine/sdk/AdError.h"

namespace eng::sdk {

// Everything the mediation network reports. Each runs on the main thread,
// from the SDK pump; an empty slot is skipped.
struct AdCallbacks {
  using Plain = std::function<void()>;
  using WithError = std::function<void(const AdError&)>;

  Plain interReady;
  WithError interLoadFailed;
  Plain interShowSucceeded;
  WithError interShowFailed;
  Plain interClicked;
  Plain interOpened;
  Plain interClosed;

  Plain rewardOpened;
  Plain rewardClosed;
  std::function<void(bool available)> rewardAvailabilityChanged;
  Plain rewardStarted;
  Plain rewardEnded;
  std::function<void(const std::string& placement)> rewarded;
  WithError rewardShowFailed;

  Plain bannerLoaded;
  WithError bannerLoadFailed;
  Plain bannerClicked;
  Plain bannerScreenPresented;
  Plain bannerScreenDismissed;
  Plain bannerLeftApplication;
};

}  // namespace eng::sdk
