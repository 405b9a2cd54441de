#pragma once
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/sdk/AdError.h"
#include "engine/sdk/AdKind.h"
#include "game/kit/ADEvent.h"
#include "game/kit/RequestType.h"
#include "game/kit/SingletonMonoBehavior.h"
#include "game/kit/WaitRequest.h"

namespace Vesk {

// The kit's adapter to the ad-mediation network: turns the network's reports
// into the kit's events and loads interstitials and banners through small
// routines that respect each kind's back-off. Made on first use on its own
// scene object "AdsHandler", which survives scene loads.
class AdsHandler : public SingletonMonoBehavior<AdsHandler, eng::RoutineRunner> {
  ENG_COMPONENT(AdsHandler)
 public:
  ADEvent OnADInitEvent, OnInterLoadEvent, OnInterLoadFailEvent, OnInterLoadSucceedEvent, OnInterShownEvent,
      OnInterSucceedShownEvent, OnInterFailedToShowEvent, OnInterCloseEvent, OnInterClickEventEvent,
      OnInterRewardUserEvent, OnRVLoadSucceedEvent, OnRVShownEvent, OnRVCloseEvent, OnRVStartEvent, OnRVEndEvent,
      OnRVRewardUserEvent, OnRVFailedToShowEvent, OnBannerLoadEvent, OnBannerLoadSucceedEvent, OnBannerLoadFailEvent,
      OnBannerClickEvent, OnBannerShownEvent, OnBannerDismissedEvent, OnBannerLeftApplicationEvent;

  std::string appKey;  // given by the ad facade before Init
  eng::sdk::BannerPosition bannerPosition = eng::sdk::BannerPosition::Bottom;

  void Init();
  bool IsInitSuccess() const { return isInitSuccess; }

  void LoadInterAD();
  bool IsInterADReady();
  void ShowInterAD();
  bool IsRewardADReady();
  void ShowRewardAD();
  void LoadBenner();
  void ShowBanner();
  void HideBanner();

  bool IsReadyRequest(RequestType type) const;
  void AddRequestDelayTime(RequestType type);
  void AddRequestFailTime(RequestType type);
  void RemoveRequestFailTime(RequestType type);
  const std::vector<WaitRequest>& WaitRequests() const { return waitRequestList; }
  bool IsInterLoadPending() const { return IsRunning(CoLoadInter); }
  bool IsBannerLoadPending() const { return IsRunning(CoLoadBanner); }

  // The network's reports.
  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(const eng::sdk::AdError& error);
  void InterstitialAdShowSucceededEvent();
  void InterstitialAdShowFailedEvent(const eng::sdk::AdError& error);
  void InterstitialAdClickedEvent();
  void InterstitialAdOpenedEvent();
  void InterstitialAdClosedEvent();
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdRewardedEvent(const std::string& placement);
  void RewardedVideoAdShowFailedEvent(const eng::sdk::AdError& error);
  void BannerAdLoadedEvent();
  void BannerAdLoadFailedEvent(const eng::sdk::AdError& error);
  void BannerAdClickedEvent();
  void BannerAdScreenPresentedEvent();
  void BannerAdScreenDismissedEvent();
  void BannerAdLeftApplicationEvent();

  void Update() override;
  void OnDestroy() override;

 private:
  eng::Routine Co_Delay_Load_Inter();
  eng::Routine Co_Delay_Load_Banner();
  // A successful load of a kind starts its back-off over.
  void ClearFailCount(RequestType type);

  bool isInitSuccess = false;
  std::vector<WaitRequest> waitRequestList;
  eng::RoutineHandle CoLoadInter;
  eng::RoutineHandle CoLoadBanner;
};

}  // namespace Vesk
