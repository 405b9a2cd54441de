#pragma once
#include <functional>

#include "engine/core/Routine.h"
#include "game/kit/ADType.h"
#include "game/kit/AdsHandler.h"
#include "game/kit/Singleton.h"

namespace Vesk {

// The only ad interface the game sees: rewarded videos with a completion
// callback, interstitials at least 60 s apart, a banner, and the remove-ads
// switch. A watched video pays 0.1 s after the network confirms it, on the
// main thread, at most once per ShowReward.
class AdManager : public Singleton<AdManager> {
 public:
  static constexpr const char* REMOVE_AD_KEY = "REMOVE_NO_KEY";
  using CallBack = std::function<void()>;

  AdManager();
  ~AdManager() override;

  void Init();
  bool IsRemoveAD() const { return m_isRemoveAD; }
  void SetIsRemoveAD(bool v);
  void RemoveAds();
  void OnUpdate();

  bool IsInterADReady();
  void ShowInterAD();
  void ResetInterTime();
  void OnInterClose();

  // isTip makes no difference; callers pass whether they would show a tip.
  bool IsRewardADReady(bool isTip);
  void ShowReward(ADType _adType, CallBack doneCallBack, CallBack cancelCallBack = {});
  void OnRVRewardUser();
  void OnRewardDoneCallBack();
  void OnRVFailedToShowEvent();
  void OnBannerLoadSuccess();

  void ShowBannerAD();
  void HideBannerAD();

  float CurInterTime() const { return curInterTime; }
  bool IsReadyInterTime() const { return isReadyInterTime; }
  bool LoadBannerSuccess() const { return m_loadBannerSuccess; }
  bool ShowBannerWanted() const { return showBanner; }
  ADType AdType() const { return adType; }
  bool HasRewardDoneCallBack() const { return static_cast<bool>(rewardDoneCallBack); }

 private:
  static eng::Routine CoDeleyRewardDone();
  void StartRewardPayout();

  float curInterTime = 0;
  bool m_loadBannerSuccess = false;
  bool showBanner = false;
  bool isReadyInterTime = false;
  ADType adType = ADType::None;
  unsigned rewardSerial = 0;  // counts ShowReward calls: tells a chained video from the one that paid
  CallBack rewardDoneCallBack;
  CallBack rewardCancelCallBack;
  eng::WaitSeconds delayRewardTime;
  bool m_isRemoveAD = false;
  eng::Ref<AdsHandler> subscribedTo_;  // unsubscribed when the facade goes first
};

}  // namespace Vesk
