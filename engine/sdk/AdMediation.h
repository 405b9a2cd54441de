#pragma once
#include <string>

#include "engine/sdk/AdCallbacks.h"
#include "engine/sdk/AdKind.h"

namespace eng::sdk {

// Stand-in for the ad-mediation network. Loads take a configurable time and
// succeed or fail by a script; every report is queued and delivered on the
// main thread by the SDK pump (SdkSystem, once a frame). Each load, show,
// reward, failure and close is also a trace event "ad" {kind, what}.
//
// A shown video plays for its configured length on unscaled time; a rewarded
// one pays (rewarded callback) once it has played to the end. The desktop
// front end draws IsShowingVideo() as an overlay with SecondsLeft() and a close
// button calling Close(); headless runs leave autoClose on, so a video closes
// itself when it ends.
class AdMediation {
 public:
  struct Settings {
    float loadSeconds = 0.5f;    // every load, of every kind
    float interSeconds = 5.0f;   // length of an interstitial
    float rewardSeconds = 5.0f;  // length of a rewarded video
    bool autoClose = true;       // a finished video closes without Close()
  };

  // Preference holding the network's app key; --pref ad_app_key=text:... sets it.
  static constexpr const char* kAppKeyPref = "ad_app_key";
  // The app key: the preference above, else the build's default (CMake
  // cache variable TOVRIN_AD_APP_KEY, empty unless the build sets one).
  static std::string AppKeySetting();

  // ---- the network's interface ----
  static void SetClientSideCallbacks(bool on);
  static void ValidateIntegration();
  static void Init(const std::string& appKey);
  static bool IsInitialised();
  // Replaces every callback slot.
  static void SetCallbacks(AdCallbacks callbacks);

  static void LoadInterstitial();
  static bool IsInterstitialReady();
  static void ShowInterstitial();
  // Rewarded videos load by themselves after Init and after each close.
  static bool IsRewardedVideoAvailable();
  static void ShowRewardedVideo();
  static void LoadBanner(BannerSize size, BannerPosition position);
  static void DisplayBanner();
  static void HideBanner();

  // ---- scripting (tests, tools) ----
  static void SetSettings(const Settings& s);
  static const Settings& GetSettings();
  // Outcome of the next load of that kind; loads past the script succeed.
  static void QueueLoadResult(AdKind kind, bool success);
  static int LoadRequests(AdKind kind);  // loads started since the last Reset
  static const std::string& AppKey();    // as given to Init
  static bool ClientSideCallbacks();
  static bool IntegrationValidated();

  // ---- the front end's overlay ----
  static bool IsShowingVideo();
  static AdKind ShowingKind();
  static float SecondsLeft();
  // The player closes the video; a rewarded one closed early pays nothing.
  static void Close();
  static bool IsBannerShowing();
  static BannerPosition ShownBannerPosition();

  // Advances loads and the playing video and delivers queued reports.
  // SdkSystem calls it once a frame with the unscaled frame time.
  static void Pump(float unscaledDt);
  // Forgets all state, callbacks and scripts (tests).
  static void Reset();
};

}  // namespace eng::sdk
