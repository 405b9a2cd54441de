#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/SdkSystem.h"

using namespace eng;
using namespace eng::sdk;

namespace {

// A world, a clean network and the "ad" trace lines as "kind:what".
class AdMediationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdkSystem::ResetAll();
    sink_ = Trace::AddSink([this](const std::string& ev, const nlohmann::json& f) {
      // The sink hears every trace event, so others are filtered out before "kind" and "what" are
      // read.
      if (ev == "ad") ads.push_back(f["kind"].get<std::string>() + ":" + f["what"].get<std::string>());
    });
    AdCallbacks cb;
    cb.interReady = [this] { calls.push_back("interReady"); };
    cb.interLoadFailed = [this](const AdError& e) { calls.push_back("interLoadFailed " + e.ToString()); };
    cb.interOpened = [this] { calls.push_back("interOpened"); };
    cb.interShowSucceeded = [this] { calls.push_back("interShowSucceeded"); };
    // The error is dropped here, unlike in interLoadFailed, so tests compare the bare name only.
    cb.interShowFailed = [this](const AdError&) { calls.push_back("interShowFailed"); };
    cb.interClosed = [this] { calls.push_back("interClosed"); };
    cb.rewardAvailabilityChanged = [this](bool a) { calls.push_back(a ? "available" : "unavailable"); };
    cb.rewardOpened = [this] { calls.push_back("rewardOpened"); };
    cb.rewardStarted = [this] { calls.push_back("rewardStarted"); };
    cb.rewardEnded = [this] { calls.push_back("rewardEnded"); };
    cb.rewarded = [this](const std::string&) { calls.push_back("rewarded"); };
    cb.rewardClosed = [this] { calls.push_back("rewardClosed"); };
    cb.bannerLoaded = [this] { calls.push_back("bannerLoaded"); };
    cb.bannerLoadFailed = [this](const AdError&) { calls.push_back("bannerLoadFailed"); };
    AdMediation::SetCallbacks(cb);
  }
  void TearDown() override {
    // The sink captures this, so it has to go before the fixture object does.
    Trace::RemoveSink(sink_);
    SdkSystem::ResetAll();
    // Preferences are global too: the app key stored by the last test would otherwise reach
    // whichever test runs next.
    Prefs::Global().Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(1.0f / 60);
  }
  // Adding 0.5 rounds to the nearest frame: 0.5 s gives 30.5, cut to 30. Without it a product just
  // under a whole number would lose a frame.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  // Matches whole entries, so a load failure is found only with its error text included.
  bool Called(const std::string& c) const {
    return std::find(calls.begin(), calls.end(), c) != calls.end();
  }

  World w;
  std::vector<std::string> ads, calls;
  int sink_ = 0;
};

}  // namespace

TEST_F(AdMediationTest, LoadsFollowTheScriptThenSucceedAfterTheLoadTime) {
  AdMediation::Init("");
  // One scripted result serves one load of that kind; the rewarded video's own load is not
  // affected by it.
  AdMediation::QueueLoadResult(AdKind::Inter, false);
  AdMediation::LoadInterstitial();
  EXPECT_TRUE(calls.empty());  // reports come from the pump, never from inside the call
  Frames(29);
  EXPECT_TRUE(calls.empty());
  Frames(1);  // 0.5 s; the rewarded video loaded by itself after Init
  // Both loads finish on the 30th frame and report in the order they began: Init started the
  // rewarded one before LoadInterstitial was called.
  ASSERT_EQ(calls, (std::vector<std::string>{"available", "interLoadFailed 509 : No ads to show"}));
  EXPECT_FALSE(AdMediation::IsInterstitialReady());

  calls.clear();
  AdMediation::LoadInterstitial();  // the script is used up: success
  Seconds(0.5f);
  EXPECT_EQ(calls, std::vector<std::string>{"interReady"});
  EXPECT_TRUE(AdMediation::IsInterstitialReady());
  EXPECT_EQ(AdMediation::LoadRequests(AdKind::Inter), 2);
  // A trace line marks the outcome of a load, not its request: two interstitial requests leave one
  // fail and one load.
  EXPECT_EQ(ads, (std::vector<std::string>{"reward:load", "inter:fail", "inter:load"}));
}

TEST_F(AdMediationTest, ARewardedVideoPaysOnlyWhenPlayedToTheEnd) {
  // The first value is the load time, the third the rewarded video's length and the last the
  // automatic close.
  AdMediation::SetSettings({0.5f, 5.0f, 3.0f, true});
  AdMediation::Init("");
  Seconds(0.5f);
  ASSERT_TRUE(AdMediation::IsRewardedVideoAvailable());

  AdMediation::ShowRewardedVideo();
  Frames(1);
  EXPECT_TRUE(AdMediation::IsShowingVideo());
  EXPECT_EQ(AdMediation::ShowingKind(), AdKind::Reward);
  EXPECT_FALSE(AdMediation::IsRewardedVideoAvailable());
  Seconds(1.0f);
  // 61 frames have run since the show, about 1.017 s, so up to 1.983 s may be left. The tolerance
  // of 0.02 covers that one frame of 0.0167 s.
  EXPECT_NEAR(AdMediation::SecondsLeft(), 2.0f, 0.02f);
  // Brings the total to 181 frames, one more than the 180 that a 3 s video takes.
  Seconds(2.0f);
  EXPECT_FALSE(AdMediation::IsShowingVideo());  // a headless run closes it itself
  EXPECT_EQ(calls, (std::vector<std::string>{"available", "unavailable", "rewardOpened", "rewardStarted",
                                             "rewardEnded", "rewarded", "rewardClosed"}));

  // The next one loads by itself; closed early it pays nothing.
  Seconds(0.5f);
  ASSERT_TRUE(AdMediation::IsRewardedVideoAvailable());
  calls.clear();
  AdMediation::ShowRewardedVideo();
  Seconds(1.0f);
  AdMediation::Close();
  // Long enough to pass the point where the video would have ended, so a late reward would be
  // caught, and for the next automatic load to add the last "reward:load" below.
  Seconds(3.0f);
  EXPECT_FALSE(Called("rewarded"));
  EXPECT_TRUE(Called("rewardClosed"));
  EXPECT_EQ(ads, (std::vector<std::string>{"reward:load", "reward:show", "reward:reward", "reward:close",
                                           "reward:load", "reward:show", "reward:close", "reward:load"}));
}

TEST_F(AdMediationTest, WithoutAutoCloseAFinishedVideoWaitsForTheCloseButton) {
  AdMediation::SetSettings({0.0f, 2.0f, 2.0f, false});
  AdMediation::Init("");
  AdMediation::LoadInterstitial();
  // Even with a load time of zero the ad becomes ready in the pump, so a frame has to pass before
  // the show.
  Frames(1);
  AdMediation::ShowInterstitial();
  // One second past the 2 s length: the time left must stop at exactly zero and not go negative.
  Seconds(3.0f);
  EXPECT_TRUE(AdMediation::IsShowingVideo());
  EXPECT_EQ(AdMediation::SecondsLeft(), 0.0f);
  EXPECT_FALSE(Called("interClosed"));
  AdMediation::Close();
  Frames(1);
  EXPECT_TRUE(Called("interClosed"));
  EXPECT_FALSE(AdMediation::IsInterstitialReady());  // shown once; the next one needs a load
}

TEST_F(AdMediationTest, ShowsWithNothingReadyFailAndSayWhy) {
  AdMediation::ShowInterstitial();
  AdMediation::ShowRewardedVideo();
  AdMediation::LoadBanner(BannerSize::Banner, BannerPosition::Bottom);  // before Init
  Frames(1);
  // The fixture registers no callback for a refused rewarded show, so that failure is visible only
  // in the trace lines.
  EXPECT_EQ(calls, (std::vector<std::string>{"interShowFailed", "bannerLoadFailed"}));
  EXPECT_EQ(ads, (std::vector<std::string>{"inter:fail", "reward:fail", "banner:fail"}));
  EXPECT_FALSE(AdMediation::IsShowingVideo());
}

TEST_F(AdMediationTest, ABannerShowsOnlyOnceLoadedAndHides) {
  AdMediation::Init("");
  // This early request is not remembered: the banner stays hidden after loading until
  // DisplayBanner is called again. It leaves no line in the trace either.
  AdMediation::DisplayBanner();  // nothing loaded yet
  AdMediation::LoadBanner(BannerSize::Banner, BannerPosition::Top);
  Seconds(0.5f);
  EXPECT_TRUE(Called("bannerLoaded"));
  EXPECT_FALSE(AdMediation::IsBannerShowing());
  AdMediation::DisplayBanner();
  EXPECT_TRUE(AdMediation::IsBannerShowing());
  EXPECT_EQ(AdMediation::ShownBannerPosition(), BannerPosition::Top);
  AdMediation::HideBanner();
  Frames(1);
  EXPECT_FALSE(AdMediation::IsBannerShowing());
  EXPECT_EQ(ads, (std::vector<std::string>{"reward:load", "banner:load", "banner:show", "banner:close"}));
}

TEST_F(AdMediationTest, TheAppKeyIsAPreferenceNotPartOfTheCode) {
  EXPECT_EQ(AdMediation::AppKeySetting(), "");  // this build sets no default
  Prefs::Global().SetString(AdMediation::kAppKeyPref, "1a2b3c4d");
  EXPECT_EQ(AdMediation::AppKeySetting(), "1a2b3c4d");

  log::Capture cap;
  AdMediation::Init("not-a-key");
  EXPECT_TRUE(cap.Has(log::Level::Warning, "ad mediation: the app key is not 8 hexadecimal characters"));
  // The warning states the expected form but must not repeat the value, which keeps keys out of
  // the log.
  EXPECT_FALSE(cap.Contains(log::Level::Warning, "not-a-key"));
  // A malformed key is only warned about; Init still stores it as given.
  EXPECT_EQ(AdMediation::AppKey(), "not-a-key");
}
