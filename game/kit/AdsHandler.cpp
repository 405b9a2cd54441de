/*
 * Links the ad-mediation network to the kit: Init registers callbacks with the network, and the
 * report handlers raise the matching ADEvents, some of which AdManager listens to. Interstitial
 * and banner loads run as routines that wait until the WaitRequest of their kind is ready. A
 * failed load adds fail time and queues another try, while a successful one clears the count.
 * Rewarded videos are only shown and reported here, without a load request or back-off of their
 * own. Update has to run for the waits to advance, and it does nothing until Init has finished.
 */
#include "game/kit/AdsHandler.h"

#include "engine/core/Log.h"
#include "engine/sdk/AdMediation.h"
#include "game/kit/VeskManager.h"

namespace Vesk {

using eng::sdk::AdMediation;
namespace log = eng::log;

void AdsHandler::Init() {
  gameObject().world().DontDestroyOnLoad(&gameObject());
  log::Info(std::string("SDKBundle_Version:") + VeskManager::VERSION_CODE);

  AdMediation::SetClientSideCallbacks(true);
  AdMediation::ValidateIntegration();
  AdMediation::Init(appKey);

  // The network may outlive this adapter: its reports reach us only while we exist.
  eng::Ref<AdsHandler> self(this);
  // Wraps a method without parameters as a network callback. The Ref is resolved at each call, so
  // a report that arrives after the adapter is destroyed is dropped instead of reaching a dangling
  // pointer; onError does the same for methods that take an AdError.
  auto on = [self](void (AdsHandler::*m)()) {
    return [self, m] {
      if (AdsHandler* h = self.get()) (h->*m)();
    };
  };
  auto onError = [self](void (AdsHandler::*m)(const eng::sdk::AdError&)) {
    return [self, m](const eng::sdk::AdError& e) {
      if (AdsHandler* h = self.get()) (h->*m)(e);
    };
  };
  eng::sdk::AdCallbacks cb;
  cb.interReady = on(&AdsHandler::InterstitialAdReadyEvent);
  cb.interLoadFailed = onError(&AdsHandler::InterstitialAdLoadFailedEvent);
  cb.interShowSucceeded = on(&AdsHandler::InterstitialAdShowSucceededEvent);
  cb.interShowFailed = onError(&AdsHandler::InterstitialAdShowFailedEvent);
  cb.interClicked = on(&AdsHandler::InterstitialAdClickedEvent);
  cb.interOpened = on(&AdsHandler::InterstitialAdOpenedEvent);
  cb.interClosed = on(&AdsHandler::InterstitialAdClosedEvent);
  cb.rewardOpened = on(&AdsHandler::RewardedVideoAdOpenedEvent);
  cb.rewardClosed = on(&AdsHandler::RewardedVideoAdClosedEvent);
  // Written out because its bool argument fits neither wrapper; the same holds for the placement
  // string of rewarded below.
  cb.rewardAvailabilityChanged = [self](bool available) {
    if (AdsHandler* h = self.get()) h->RewardedVideoAvailabilityChangedEvent(available);
  };
  cb.rewardStarted = on(&AdsHandler::RewardedVideoAdStartedEvent);
  cb.rewardEnded = on(&AdsHandler::RewardedVideoAdEndedEvent);
  cb.rewarded = [self](const std::string& placement) {
    if (AdsHandler* h = self.get()) h->RewardedVideoAdRewardedEvent(placement);
  };
  cb.rewardShowFailed = onError(&AdsHandler::RewardedVideoAdShowFailedEvent);
  cb.bannerLoaded = on(&AdsHandler::BannerAdLoadedEvent);
  cb.bannerLoadFailed = onError(&AdsHandler::BannerAdLoadFailedEvent);
  cb.bannerClicked = on(&AdsHandler::BannerAdClickedEvent);
  cb.bannerScreenPresented = on(&AdsHandler::BannerAdScreenPresentedEvent);
  cb.bannerScreenDismissed = on(&AdsHandler::BannerAdScreenDismissedEvent);
  cb.bannerLeftApplication = on(&AdsHandler::BannerAdLeftApplicationEvent);
  AdMediation::SetCallbacks(std::move(cb));

  // Must come before LoadInterAD below: a kind without an entry is never ready, so its load
  // routine would wait forever. Rewarded videos have no entry because nothing here loads them.
  waitRequestList.emplace_back(RequestType::Inter);
  waitRequestList.emplace_back(RequestType::Banner);
  log::Info("【Ads Initialized】");
  // Raised before the first load is queued and while IsInitSuccess() is still false, so a
  // subscriber cannot rely on that flag. The banner is not loaded here; its first load comes from
  // a LoadBenner call.
  OnADInitEvent.Invoke();
  LoadInterAD();
  isInitSuccess = true;
}

void AdsHandler::Update() {
  if (!isInitSuccess) return;
  for (auto& w : waitRequestList) w.Update();
}

void AdsHandler::OnDestroy() { eng::RoutineRunner::OnDestroy(); }

// ---- back-off ----

bool AdsHandler::IsReadyRequest(RequestType type) const {
  // With several entries of one kind the last one decides; with none the answer is false.
  const WaitRequest* last = nullptr;
  for (auto& w : waitRequestList)
    if (w.CurType() == type) last = &w;
  return last && last->IsReadyRequest();
}

// Unlike its neighbours this touches every kind except the one given: after an interstitial load
// the banner has to wait, and the other way round, which keeps loads of different kinds apart.
void AdsHandler::AddRequestDelayTime(RequestType type) {
  for (auto& w : waitRequestList)
    if (w.CurType() != type) w.AddDelayTime();
}

void AdsHandler::AddRequestFailTime(RequestType type) {
  for (auto& w : waitRequestList)
    if (w.CurType() == type) w.AddFailTime();
}

void AdsHandler::RemoveRequestFailTime(RequestType type) {
  for (auto& w : waitRequestList)
    if (w.CurType() == type) w.RemoveFailTime();
}

void AdsHandler::ClearFailCount(RequestType type) {
  // The count only: a spacing delay from another kind's load still holds.
  for (auto& w : waitRequestList)
    if (w.CurType() == type) w.SetRequestCount(0);
}

// ---- loads ----

void AdsHandler::LoadInterAD() {
  // One waiting load is enough, so calls made while it waits are dropped. The report handlers can
  // therefore ask for a load without checking first.
  if (IsRunning(CoLoadInter)) return;
  eng::RoutineHandle h = StartRoutine(Co_Delay_Load_Inter(), "Co_Delay_Load_Inter");
  // A load issued within the first step has already cleared the handle.
  if (IsRunning(h)) CoLoadInter = h;
}

// Tests the back-off anew each frame instead of sleeping for a fixed time, so a delay added by a
// banner load during the wait is respected too.
eng::Routine AdsHandler::Co_Delay_Load_Inter() {
  while (!IsReadyRequest(RequestType::Inter)) co_await eng::WaitFrame{};
  AdMediation::LoadInterstitial();
  AddRequestDelayTime(RequestType::Inter);
  // Cleared before the event is raised, so that a subscriber calling LoadInterAD can queue the
  // next load.
  CoLoadInter = {};
  log::Info("【LoadInterAD");
  OnInterLoadEvent.Invoke();
}

void AdsHandler::LoadBenner() {
  if (IsRunning(CoLoadBanner)) return;
  eng::RoutineHandle h = StartRoutine(Co_Delay_Load_Banner(), "Co_Delay_Load_Banner");
  // As with the interstitial, a routine that already finished inside StartRoutine must not be
  // stored as pending.
  if (IsRunning(h)) CoLoadBanner = h;
}

// Waits like Co_Delay_Load_Inter, but clears its handle only after OnBannerLoadEvent has been
// raised, where the interstitial routine does so before.
eng::Routine AdsHandler::Co_Delay_Load_Banner() {
  while (!IsReadyRequest(RequestType::Banner)) co_await eng::WaitFrame{};
  AdMediation::LoadBanner(eng::sdk::BannerSize::Banner, bannerPosition);
  AddRequestDelayTime(RequestType::Banner);
  log::Info("【LoadBannerAD");
  OnBannerLoadEvent.Invoke();
  CoLoadBanner = {};
}

bool AdsHandler::IsInterADReady() { return AdMediation::IsInterstitialReady(); }
// Shows without testing readiness; AdManager::ShowInterAD asks IsInterADReady first and requests a
// load when there is nothing to show.
void AdsHandler::ShowInterAD() { AdMediation::ShowInterstitial(); }
bool AdsHandler::IsRewardADReady() { return AdMediation::IsRewardedVideoAvailable(); }
void AdsHandler::ShowRewardAD() { AdMediation::ShowRewardedVideo(); }
void AdsHandler::ShowBanner() { AdMediation::DisplayBanner(); }
void AdsHandler::HideBanner() { AdMediation::HideBanner(); }

// ---- the network's reports ----

void AdsHandler::InterstitialAdReadyEvent() {
  log::Info("【InterstitialAdReadyEvent");
  // Clears the count before subscribers hear of the success, so they already see the back-off
  // started over.
  ClearFailCount(RequestType::Inter);
  OnInterLoadSucceedEvent.Invoke();
}

void AdsHandler::InterstitialAdLoadFailedEvent(const eng::sdk::AdError& error) {
  log::Info("【InterstitialAdLoadFailedEvent : " + error.ToString());
  OnInterLoadFailEvent.Invoke();
  // Fail time goes in before the new load is queued. In the other order the routine could find the
  // kind ready in its first step and load again with no pause.
  AddRequestFailTime(RequestType::Inter);
  LoadInterAD();
}

// Separate from OnInterShownEvent, which the opened report raises.
void AdsHandler::InterstitialAdShowSucceededEvent() { OnInterSucceedShownEvent.Invoke(); }

// A failed show is treated like a failed load: the back-off grows and another interstitial is
// queued behind it.
void AdsHandler::InterstitialAdShowFailedEvent(const eng::sdk::AdError& error) {
  log::Info("【InterstitialAdShowFailedEvent : " + error.ToString());
  OnInterFailedToShowEvent.Invoke();
  AddRequestFailTime(RequestType::Inter);
  LoadInterAD();
}

void AdsHandler::InterstitialAdClickedEvent() {
  log::Info("【InterstitialAdClickedEvent");
  OnInterClickEventEvent.Invoke();
}

void AdsHandler::InterstitialAdOpenedEvent() {
  log::Info("【InterstitialAdOpenedEvent");
  OnInterShownEvent.Invoke();
}

void AdsHandler::InterstitialAdClosedEvent() {
  log::Info("【InterstitialAdClosedEvent");
  // AdManager restarts its interval on this event; the load that follows fetches the next
  // interstitial while that interval runs. No fail time is added, since closing is the normal end.
  OnInterCloseEvent.Invoke();
  LoadInterAD();
}

void AdsHandler::RewardedVideoAdOpenedEvent() {
  log::Info("【RewardedVideoAdOpenedEvent");
  OnRVShownEvent.Invoke();
}

// Closing a video pays nothing by itself: AdManager's payout hangs on the rewarded report alone.
void AdsHandler::RewardedVideoAdClosedEvent() {
  log::Info("【RewardedVideoAdClosedEvent");
  OnRVCloseEvent.Invoke();
}

void AdsHandler::RewardedVideoAvailabilityChangedEvent(bool available) {
  // Only the change to available is passed on. Losing availability raises no event;
  // IsRewardADReady asks the network directly each time.
  if (!available) return;
  log::Info("【RewardedVideoAvailabilityChangedEvent");
  OnRVLoadSucceedEvent.Invoke();
}

void AdsHandler::RewardedVideoAdStartedEvent() {
  log::Info("【RewardedVideoAdStartedEvent");
  OnRVStartEvent.Invoke();
}

void AdsHandler::RewardedVideoAdEndedEvent() {
  log::Info("【RewardedVideoAdEndedEvent");
  OnRVEndEvent.Invoke();
}

// The placement is ignored, so every placement pays alike. This event starts AdManager's delayed
// payout.
void AdsHandler::RewardedVideoAdRewardedEvent(const std::string&) {
  log::Info("【RewardedVideoAdRewardedEvent");
  OnRVRewardUserEvent.Invoke();
}

void AdsHandler::RewardedVideoAdShowFailedEvent(const eng::sdk::AdError& error) {
  log::Info("【RewardedVideoAdShowFailedEvent : " + error.ToString());
  // Leads to the cancel callback given to AdManager::ShowReward. No load is queued, unlike after a
  // failed interstitial.
  OnRVFailedToShowEvent.Invoke();
}

void AdsHandler::BannerAdLoadedEvent() {
  log::Info("【BannerAdLoadedEvent");
  ClearFailCount(RequestType::Banner);
  // AdManager displays the banner on this event if one is still wanted.
  OnBannerLoadSucceedEvent.Invoke();
}

void AdsHandler::BannerAdLoadFailedEvent(const eng::sdk::AdError&) {
  log::Info("【BannerAdLoadFailedEvent");
  OnBannerLoadFailEvent.Invoke();
  // Before LoadBenner, for the same reason as with interstitials: the retry has to wait out the
  // added time.
  AddRequestFailTime(RequestType::Banner);
  LoadBenner();
}

void AdsHandler::BannerAdClickedEvent() {
  log::Info("【BannerAdClickedEvent");
  OnBannerClickEvent.Invoke();
}

void AdsHandler::BannerAdScreenPresentedEvent() {
  log::Info("【BannerAdScreenPresentedEvent");
  OnBannerShownEvent.Invoke();
}

void AdsHandler::BannerAdScreenDismissedEvent() {
  log::Info("【BannerAdScreenDismissedEvent");
  OnBannerDismissedEvent.Invoke();
  // Queues a replacement banner; if a load is already waiting, LoadBenner drops this request.
  LoadBenner();
}

void AdsHandler::BannerAdLeftApplicationEvent() {
  log::Info("【BannerAdLeftApplicationEvent");
  OnBannerLeftApplicationEvent.Invoke();
  LoadBenner();
}

}  // namespace Vesk
