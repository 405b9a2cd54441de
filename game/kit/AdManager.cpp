/*
 * Decides when interstitials, rewarded videos and the banner appear, and carries the network's
 * answers back to whoever asked for a video. Init subscribes four handlers to AdsHandler's events,
 * and from then on OnUpdate must keep running, as it alone makes an interstitial due. A rewarded
 * video goes from ShowReward, which stores its purpose and callbacks, through the reward report to
 * a delayed routine that runs the done callback. Interstitials and rewards share one interval
 * timer: closing the first or paying the second starts it over.
 */
#include "game/kit/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdMediation.h"
#include "game/kit/AdsHandler.h"
#include "game/kit/CoDelegator.h"
#include "game/kit/GameAnalytics.h"
#include "game/kit/LocalSave.h"
#include "game/kit/VeskManager.h"

namespace Vesk {

namespace {
const char* TrueFalse(bool v) { return v ? "True" : "False"; }
}  // namespace

AdManager::AdManager() : delayRewardTime{0.1f} {}

AdManager::~AdManager() {
  // The adapter may outlive us (tests reset the kit between cases).
  if (AdsHandler* h = subscribedTo_.get()) {
    // Mirrors the subscriptions made in Init. ADEvent matches by receiver and method, so a handler
    // added there needs its Remove here, or the event would call into a destroyed object.
    h->OnInterCloseEvent.Remove(this, &AdManager::OnInterClose);
    h->OnRVRewardUserEvent.Remove(this, &AdManager::OnRVRewardUser);
    h->OnRVFailedToShowEvent.Remove(this, &AdManager::OnRVFailedToShowEvent);
    h->OnBannerLoadSucceedEvent.Remove(this, &AdManager::OnBannerLoadSuccess);
  }
}

void AdManager::Init() {
  // Read before the adapter is looked up, so the saved choice holds even when Init ends early for
  // want of a scene. A missing key reads as 0, which leaves ads on.
  m_isRemoveAD = LocalSave::GetInt(REMOVE_AD_KEY, 0) == 1;
  AdsHandler* h = AdsHandler::Instance();
  if (!h) {
    eng::log::Error("AdManager.Init: no scene is loaded; ads stay off");
    return;
  }
  h->appKey = VeskManager::AdAppKey();
  if (subscribedTo_.get() != h) {  // twice would pay every report twice
    h->OnInterCloseEvent.Add(this, &AdManager::OnInterClose);
    h->OnRVRewardUserEvent.Add(this, &AdManager::OnRVRewardUser);
    h->OnRVFailedToShowEvent.Add(this, &AdManager::OnRVFailedToShowEvent);
    h->OnBannerLoadSucceedEvent.Add(this, &AdManager::OnBannerLoadSuccess);
    subscribedTo_ = h;
  }
  // An adapter that outlived an earlier facade is already initialised; it gets only the key and
  // the new subscriptions.
  if (!h->IsInitSuccess()) h->Init();
}

void AdManager::SetIsRemoveAD(bool v) {
  m_isRemoveAD = v;
  LocalSave::SetInt(REMOVE_AD_KEY, v ? 1 : 0);
}

void AdManager::RemoveAds() {
  SetIsRemoveAD(true);
  eng::log::Info("Remove Inter AD Success!");
}

void AdManager::OnUpdate() {
  // Once an interstitial is due the clock stops, and it stays due until one is shown or the
  // interval is reset.
  if (m_isRemoveAD || isReadyInterTime) return;
  curInterTime += eng::Time::deltaTime();
  if (curInterTime >= VeskManager::interTime) {
    curInterTime = 0;
    isReadyInterTime = true;
  }
}

bool AdManager::IsInterADReady() {
  AdsHandler* h = AdsHandler::Instance();
  return h && h->IsInterADReady();
}

void AdManager::ShowInterAD() {
  // The remove-ads switch stops interstitials only; ShowReward and ShowBannerAD do not test it.
  if (m_isRemoveAD || !isReadyInterTime) {
    eng::log::Info(std::string("Skip Inter! IsRemoveAD_") + TrueFalse(m_isRemoveAD) + ":InterTime_" +
                   TrueFalse(isReadyInterTime));
    return;
  }
  AdsHandler* h = AdsHandler::Instance();
  if (!h) return;
  if (!h->IsInterADReady()) {
    h->LoadInterAD();  // the interval stays elapsed: the next call tries again
    return;
  }
  h->ShowInterAD();
  eng::log::Info("Show Inter");
  curInterTime = 0;
  isReadyInterTime = false;
}

void AdManager::ResetInterTime() {
  curInterTime = 0;
  isReadyInterTime = false;
}

// The interval was already reset when the ad was shown; resetting again at closing keeps the time
// spent in the ad from counting towards the next one.
void AdManager::OnInterClose() { ResetInterTime(); }

bool AdManager::IsRewardADReady(bool) {
  AdsHandler* h = AdsHandler::Instance();
  return h && h->IsRewardADReady();
}

// Purpose and callbacks are stored before the adapter is asked to show, because its reports are
// answered from these fields. Each call replaces the callbacks of the one before.
void AdManager::ShowReward(ADType _adType, CallBack doneCallBack, CallBack cancelCallBack) {
  ++rewardSerial;
  adType = _adType;
  rewardDoneCallBack = std::move(doneCallBack);
  rewardCancelCallBack = std::move(cancelCallBack);
  eng::log::Info("Show Reward");
  GameAnalytics::Instance().Log_AD_Click(adType);
  if (AdsHandler* h = AdsHandler::Instance()) h->ShowRewardAD();
}

void AdManager::OnRVRewardUser() { StartRewardPayout(); }
void AdManager::OnRewardDoneCallBack() { StartRewardPayout(); }

void AdManager::StartRewardPayout() { CoDelegator::Coroutine(CoDeleyRewardDone(), "CoDeleyRewardDone"); }

// Static, reaching the facade through Instance after the wait: the routine
// may outlive the facade object it was started from.
eng::Routine AdManager::CoDeleyRewardDone() {
  co_await Instance().delayRewardTime;
  AdManager& m = Instance();
  // The purpose of the video that pays, taken before its callback runs: the
  // callback may start the next video, whose purpose must neither be logged
  // here nor wiped.
  const ADType paid = m.adType;
  const unsigned serial = m.rewardSerial;
  // Moved out and cleared before the call: a second reward report then finds nothing to run, and a
  // callback stored by a ShowReward inside done() is not wiped afterwards.
  if (m.rewardDoneCallBack) {
    CallBack done = std::move(m.rewardDoneCallBack);
    m.rewardDoneCallBack = nullptr;
    done();
  }
  AdManager& after = Instance();  // the callback may have done anything
  GameAnalytics::Instance().Log_AD_Done(paid);
  after.curInterTime = 0;
  after.isReadyInterTime = false;
  // If this payout read serial 5 and done() started another video, rewardSerial is now 6 and the
  // new video's purpose stays.
  if (after.rewardSerial == serial) after.adType = ADType::None;
}

void AdManager::OnRVFailedToShowEvent() {
  // Cleared before the call, as in the payout, so that cancel() may itself call ShowReward.
  if (rewardCancelCallBack) {
    CallBack cancel = std::move(rewardCancelCallBack);
    rewardCancelCallBack = nullptr;
    cancel();
  }
}

// A banner needs to be both wanted and loaded, in either order. The later of the two triggers
// ShowBanner: the load report here, the request in ShowBannerAD.
void AdManager::OnBannerLoadSuccess() {
  m_loadBannerSuccess = true;
  if (showBanner)
    if (AdsHandler* h = AdsHandler::Instance()) h->ShowBanner();
}

void AdManager::ShowBannerAD() {
  AdsHandler* h = AdsHandler::Instance();
  if (!h) return;
  h->LoadBenner();
  showBanner = true;
  if (m_loadBannerSuccess) h->ShowBanner();
}

void AdManager::HideBannerAD() {
  // Forgetting the load makes the next ShowBannerAD wait for a new load report before it displays
  // anything.
  m_loadBannerSuccess = false;
  showBanner = false;
  if (AdsHandler* h = AdsHandler::Instance()) h->HideBanner();
}

}  // namespace Vesk
