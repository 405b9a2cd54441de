/*
 * Runs the kit's ad loading, showing and paying against a scripted ad network and checks what
 * comes out: log lines with their times, events, sent analytics names and callbacks. A test queues
 * load results or sets prefs before StartKit, because the first interstitial load goes out on the
 * first frame. It then steps time with Seconds or Frames and reads the results. Timers and
 * callbacks land on whole frames, so measured delays are allowed 1.5 frames of error.
 */
#include <algorithm>

#include "game/kit/AdManager.h"
#include "game/kit/AdsHandler.h"
#include "tests/kit/KitFixture.h"

using eng::sdk::AdKind;
using eng::sdk::AdMediation;
using Vesk::AdManager;
using Vesk::AdsHandler;
using Vesk::ADType;
using Vesk::RequestType;

TEST_F(KitTest, FailedInterstitialLoadsWait0124SecondsBeforeTheNextAttempts) {
  for (int i = 0; i < 4; ++i) AdMediation::QueueLoadResult(AdKind::Inter, false);
  StartKit();
  // The waits add up to 0 + 1 + 2 + 4 = 7 s, which leaves 5 s for the loads themselves.
  Seconds(12);
  auto attempts = TimesOf("【LoadInterAD");
  auto fails = TimesOf("【InterstitialAdLoadFailedEvent : 509 : No ads to show");
  ASSERT_EQ(fails.size(), 4u);
  ASSERT_EQ(attempts.size(), 5u);
  const double waits[] = {0, 1, 2, 4};
  // Pairs each failure with the attempt after it. The third failure, for example, waits 2 s, so
  // attempts[3] comes 2 s after fails[2].
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(attempts[i + 1] - fails[i], waits[i], 1.5 * kFrame) << "attempt " << i + 2;
  // The fifth one loaded, and a load that works starts the back-off over.
  EXPECT_TRUE(AdManager::Instance().IsInterADReady());
  EXPECT_EQ(AdsHandler::Instance()->WaitRequests()[0].RequestCount(), 0);
}

TEST_F(KitTest, TheFirstInterstitialLoadHoldsTheBannerBack) {
  StartKit();
  AdsHandler* h = AdsHandler::Instance();
  ASSERT_EQ(TimesOf("【LoadInterAD").size(), 1u);  // issued at once, on the first frame
  EXPECT_TRUE(h->IsReadyRequest(RequestType::Inter));
  EXPECT_FALSE(h->IsReadyRequest(RequestType::Banner));
  EXPECT_FALSE(h->IsReadyRequest(RequestType::Reward));  // rewarded videos load by themselves

  // Asked for too early, the banner load stays pending and goes out 0.2 s after the interstitial's
  // attempt.
  AdManager::Instance().ShowBannerAD();
  EXPECT_TRUE(h->IsBannerLoadPending());
  Seconds(1);
  auto banner = TimesOf("【LoadBannerAD");
  ASSERT_EQ(banner.size(), 1u);
  EXPECT_NEAR(banner[0] - TimesOf("【LoadInterAD")[0], 0.2, 1.5 * kFrame);
  EXPECT_TRUE(AdMediation::IsBannerShowing());  // wanted, so shown once loaded
}

TEST_F(KitTest, ALoadWhilePendingStartsNothingAndUnavailableVideosSayNothing) {
  StartKit();
  AdsHandler* h = AdsHandler::Instance();
  // The first failure adds no wait and the second adds 1 s, so it takes two to keep the next load
  // pending.
  h->AddRequestFailTime(RequestType::Inter);
  h->AddRequestFailTime(RequestType::Inter);  // the next load waits 1 s
  h->LoadInterAD();
  ASSERT_TRUE(h->IsInterLoadPending());
  h->LoadInterAD();
  Seconds(1.5);
  // One line is from the load at startup and one from the pending load. The second call made
  // during the wait added none.
  EXPECT_EQ(TimesOf("【LoadInterAD").size(), 2u);

  size_t before = lines.size();
  bool heard = false;
  h->OnRVLoadSucceedEvent.Add([&] { heard = true; });
  h->RewardedVideoAvailabilityChangedEvent(false);
  EXPECT_EQ(lines.size(), before);
  EXPECT_FALSE(heard);
}

TEST_F(KitTest, AScriptedLoadFailureReachesItsCallbacks) {
  AdMediation::QueueLoadResult(AdKind::Inter, false);
  AdMediation::QueueLoadResult(AdKind::Banner, false);
  StartKit();
  AdsHandler* h = AdsHandler::Instance();
  int interFails = 0, bannerFails = 0;
  // The callbacks are added after StartKit and still hear the first failure, so a load's result
  // arrives later than the request for it.
  h->OnInterLoadFailEvent.Add([&] { ++interFails; });
  h->OnBannerLoadFailEvent.Add([&] { ++bannerFails; });
  AdManager::Instance().ShowBannerAD();
  Seconds(2);
  EXPECT_EQ(interFails, 1);
  EXPECT_EQ(bannerFails, 1);
  EXPECT_TRUE(Logged("【InterstitialAdLoadFailedEvent : 509 : No ads to show"));
  EXPECT_TRUE(Logged("【BannerAdLoadFailedEvent"));
  EXPECT_EQ(std::count(ads.begin(), ads.end(), "inter:fail"), 1);
  EXPECT_EQ(std::count(ads.begin(), ads.end(), "banner:fail"), 1);
  // Both were tried again and came in.
  EXPECT_TRUE(AdManager::Instance().IsInterADReady());
  EXPECT_TRUE(AdManager::Instance().LoadBannerSuccess());
}

namespace {
// Whether ads were removed before the start, how long to play before asking for an interstitial,
// whether it should show, and the log line expected.
struct IntervalCase {
  bool removed;
  double seconds;
  bool shows;
  const char* log;
};
class InterIntervalTest : public KitTest, public ::testing::WithParamInterface<IntervalCase> {};
}  // namespace

TEST_P(InterIntervalTest, InterstitialsWaitSixtySecondsUnlessAdsAreRemoved) {
  const IntervalCase& c = GetParam();
  if (c.removed) eng::Prefs::Global().SetInt(AdManager::REMOVE_AD_KEY, 1);
  StartKit();
  Seconds(c.seconds);
  AdManager& m = AdManager::Instance();
  m.ShowInterAD();
  EXPECT_TRUE(Logged(c.log));
  Frames(1);
  EXPECT_EQ(AdMediation::IsShowingVideo(), c.shows);
  if (c.shows) {
    EXPECT_EQ(AdMediation::ShowingKind(), AdKind::Inter);
  }
  // False in each case for its own reason: 59 s is too short, a shown ad restarts the timer, and
  // with ads removed it stays false even after 61 s.
  EXPECT_FALSE(m.IsReadyInterTime());
  // The 59 s case is left out because its timer keeps its value after a skip.
  if (c.shows || c.removed) {  // restarted, or never ran
    EXPECT_LT(m.CurInterTime(), 2 * kFrame);
  }
}

INSTANTIATE_TEST_SUITE_P(Kit, InterIntervalTest,
                         ::testing::Values(IntervalCase{false, 59, false, "Skip Inter! IsRemoveAD_False:InterTime_False"},
                                           IntervalCase{false, 60, true, "Show Inter"},
                                           IntervalCase{true, 61, false, "Skip Inter! IsRemoveAD_True:InterTime_False"}));

TEST_F(KitTest, AWatchedVideoPaysOnceATenthOfASecondAfterTheNetworkConfirms) {
  StartKit();
  // Lets the interstitial timer run well past 1 s, so the check near the end can tell a restart
  // from a timer that had barely begun.
  Seconds(30);
  AdManager& m = AdManager::Instance();
  ASSERT_TRUE(m.IsRewardADReady(true));
  std::vector<double> paid;
  m.ShowReward(ADType::FreeUpgrade, [&] { paid.push_back(w.time()); });
  Seconds(6);
  auto confirmed = TimesOf("【RewardedVideoAdRewardedEvent");
  ASSERT_EQ(confirmed.size(), 1u);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_NEAR(paid[0] - confirmed[0], 0.1, 1.5 * kFrame);
  // The Click pair is sent when the video is asked for and the Done pair at the payout, each as
  // the purpose's own name and a total.
  EXPECT_EQ(SentNames(), (std::vector<std::string>{"FreeUpgrade_Reward_Click", "Total_Reward_Click",
                                                   "FreeUpgrade_Reward_Done", "Total_Reward_Done"}));
  EXPECT_LT(m.CurInterTime(), 1.0f);  // a watched video restarts the interstitial interval
  EXPECT_EQ(m.AdType(), ADType::None);
}

TEST_F(KitTest, AVideoClosedEarlyPaysNothing) {
  StartKit();
  Seconds(1);
  int paid = 0;
  AdManager::Instance().ShowReward(ADType::FreeCoin, [&] { ++paid; });
  // One second in, the video has not been confirmed yet, so closing it leaves the Click names
  // without their Done names.
  Seconds(1);
  AdMediation::Close();
  Seconds(6);
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(Logged("【RewardedVideoAdClosedEvent"));
  EXPECT_EQ(SentNames(), (std::vector<std::string>{"FreeCoin_Reward_Click", "Total_Reward_Click"}));
}

TEST_F(KitTest, TwoConfirmationsInQuickSuccessionPayOnce) {
  StartKit();
  Seconds(1);
  int paid = 0;
  AdManager::Instance().ShowReward(ADType::ChestKey, [&] { ++paid; });
  AdsHandler* h = AdsHandler::Instance();
  // Called by hand, one frame apart, so both confirmations fall inside the 0.1 s delay before the
  // payout.
  h->RewardedVideoAdRewardedEvent("DefaultRewardedVideo");
  Frames(1);
  h->RewardedVideoAdRewardedEvent("DefaultRewardedVideo");
  Seconds(0.3);
  EXPECT_EQ(paid, 1);
  Seconds(6);  // the video's own confirmation at its end finds nothing left to pay
  EXPECT_EQ(paid, 1);
}

TEST_F(KitTest, ASecondShowRewardBeforeThePayoutReplacesTheCallback) {
  StartKit();
  Seconds(1);
  AdManager& m = AdManager::Instance();
  int chest = 0, skip = 0, cancelled = 0;
  m.ShowReward(ADType::ChestKey, [&] { ++chest; });
  Seconds(1);
  // The network refuses a second video while one plays: only the cancel callback runs.
  m.ShowReward(ADType::SkipLevel, [&] { ++skip; }, [&] { ++cancelled; });
  Seconds(6);
  // One callback and one purpose are held at a time. The refused request has already replaced
  // both, so the video that was playing pays skip and is logged as SkipLevel.
  EXPECT_EQ(chest, 0);
  EXPECT_EQ(skip, 1);
  EXPECT_EQ(cancelled, 1);
  auto sent = SentNames();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "SkipLevel_Reward_Done"), sent.end());
  EXPECT_EQ(std::find(sent.begin(), sent.end(), "ChestKey_Reward_Done"), sent.end());
}

TEST_F(KitTest, ARewardThatStartsTheNextVideoLogsEachPurposeOnce) {
  StartKit();
  Seconds(30);
  AdManager& m = AdManager::Instance();
  int coins = 0, keys = 0;
  // The first payout asks for another video straight away.
  m.ShowReward(ADType::FreeCoin, [&] {
    ++coins;
    m.ShowReward(ADType::ChestKey, [&] { ++keys; });
  });
  Seconds(6);
  // Fetches the sent names on each call, since the list grows between the checks.
  auto count = [&](const std::string& n) {
    auto sent = SentNames();
    return std::count(sent.begin(), sent.end(), n);
  };
  EXPECT_EQ(coins, 1);
  EXPECT_EQ(count("FreeCoin_Reward_Done"), 1) << "logged under the video that paid";
  EXPECT_EQ(count("ChestKey_Reward_Done"), 0);
  EXPECT_EQ(count("ChestKey_Reward_Click"), 1);
  // The payout has to let go of the old purpose before it runs the callback. Clearing it
  // afterwards would wipe the ChestKey that the callback has just set.
  EXPECT_EQ(m.AdType(), ADType::ChestKey) << "the second video keeps its purpose";

  // The second video pays under its own purpose.
  AdsHandler::Instance()->RewardedVideoAdRewardedEvent("DefaultRewardedVideo");
  Seconds(0.3);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(count("ChestKey_Reward_Done"), 1);
  EXPECT_EQ(count("FreeCoin_Reward_Done"), 1);
  EXPECT_EQ(count("None_Reward_Done"), 0);
  EXPECT_EQ(m.AdType(), ADType::None);
}

TEST_F(KitTest, TheFailureBackOffStopsAtItsCap) {
  Vesk::WaitRequest r(RequestType::Inter);
  std::vector<float> waits;
  for (int i = 0; i < 200; ++i) {
    // Reset each round, so that each entry is the wait added by one failure and not a running sum.
    r.waitTime = 0;
    r.AddFailTime();
    waits.push_back(r.waitTime);
  }
  EXPECT_EQ(waits[0], 0);
  EXPECT_EQ(waits[1], 1);
  EXPECT_EQ(waits[8], 128);
  EXPECT_EQ(waits[9], 256);
  // From the second failure on, the wait doubles: 1 s, then 128 s at the ninth and 256 s at the
  // tenth. The eleventh would be 512 s and gets the cap instead. Going on to 200 failures matters
  // because plain doubling would by then be far beyond what a float can hold.
  EXPECT_EQ(waits[10], Vesk::WaitRequest::MAX_FAIL_WAIT);
  EXPECT_EQ(waits[199], Vesk::WaitRequest::MAX_FAIL_WAIT);
  // Failures piling up without a countdown in between never pass the cap either.
  for (int i = 0; i < 5; ++i) r.AddFailTime();
  EXPECT_EQ(r.waitTime, Vesk::WaitRequest::MAX_FAIL_WAIT);
}
