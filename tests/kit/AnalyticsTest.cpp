/*
 * Events go in through GameAnalytics, pass through AppEventsMgr and are checked where they come
 * out, in the SDK's SentEvents. Until the SDK has started they wait in two stores, one for events
 * without parameters and one for events with them; after that they pass straight through. The SDK
 * starts over several frames after StartKit, so the cases run more frames before they look. The
 * last two cases check the platform's dependency check, which runs in the same start-up.
 */
#include "engine/sdk/AppPlatform.h"
#include "game/kit/AppEventsMgr.h"
#include "game/kit/GameAnalytics.h"
#include "tests/kit/KitFixture.h"

using eng::sdk::AppEvents;
using Vesk::AppEventsMgr;
using Vesk::GameAnalytics;

TEST_F(KitTest, EventsLoggedBeforeTheSdkIsReadyAreSentOnceParameterlessFirst) {
  GameAnalytics& ga = GameAnalytics::Instance();
  // This one carries a parameter, so it waits in the complex store. The plain store is sent first,
  // which is why it arrives last although it was logged first.
  ga.Log_Event("P3_level_achieved", 2, "level");
  ga.Log_Event("SelectGame");
  ga.Log_Event("x", 5, std::nullopt);  // a value without a parameter name: no parameters
  EXPECT_EQ(AppEventsMgr::Instance().StoredEvent().size(), 2u);
  EXPECT_EQ(AppEventsMgr::Instance().StoredComplexEvent().size(), 1u);

  StartKit();
  // StartKit has already run one frame, but the SDK's answer comes later, so nothing may have left
  // the stores yet.
  EXPECT_TRUE(AppEvents::SentEvents().empty());
  Frames(10);
  ASSERT_EQ(SentNames(), (std::vector<std::string>{"SelectGame", "x", "P3_level_achieved"}));
  EXPECT_TRUE(AppEvents::SentEvents()[1].params.empty());
  EXPECT_EQ(AppEvents::SentEvents()[2].params, (AppEventsMgr::Params{{"level", 2}}));
  EXPECT_TRUE(AppEventsMgr::Instance().StoredEvent().empty());
  EXPECT_TRUE(AppEventsMgr::Instance().StoredComplexEvent().empty());
  EXPECT_EQ(AppEvents::Activations(), 1);

  ga.Log_Event("later");
  EXPECT_EQ(SentNames().back(), "later");  // straight through now
  EXPECT_EQ(SentNames().size(), 4u);
}

TEST_F(KitTest, AFailedStartIsLoggedAndRegainingFocusStartsTheSdkAgain) {
  // Queued before StartKit so that the first start takes it. Nothing is queued for the second
  // start, which succeeds.
  AppEvents::QueueInitResult(false);
  GameAnalytics::Instance().Log_Event("early");
  Vesk::VeskManager* vm = StartKit();
  Frames(2);
  EXPECT_TRUE(Logged("Failed to Initialize the app events SDK"));
  EXPECT_TRUE(AppEvents::SentEvents().empty());

  vm->OnApplicationFocus(false);
  Frames(2);
  // Losing the focus must not start the SDK again; only the return of the focus does.
  EXPECT_EQ(AppEvents::InitCalls(), 1);
  vm->OnApplicationFocus(true);
  Frames(2);
  EXPECT_EQ(AppEvents::InitCalls(), 2);
  EXPECT_EQ(SentNames(), std::vector<std::string>{"early"});
}

TEST_F(KitTest, AMissingParameterMapSendsNothing) {
  StartKit();
  Frames(2);
  // An empty optional is not an empty map: the event is dropped, not sent without parameters.
  AppEventsMgr::Instance().Log_Event("x", std::optional<AppEventsMgr::Params>{});
  EXPECT_TRUE(Logged("FB Evenet dic is null!"));
  EXPECT_TRUE(AppEvents::SentEvents().empty());
}

TEST_F(KitTest, WorldEventsNameTheLevelRangeInFivesUpToLevel100ThenInTens) {
  StartKit();
  Frames(2);
  struct Case {
    int level;
    const char* range;
  };
  // The levels sit on the edges: 5 and 10 still close their ranges of five, 100 closes the last of
  // them, and 101 opens the first range of ten.
  for (Case c : {Case{5, "1_5"}, Case{6, "6_10"}, Case{10, "6_10"}, Case{100, "96_100"}, Case{101, "101_110"}}) {
    GameAnalytics::Instance().Log_World_Unlock(1, c.level);
    auto& e = AppEvents::SentEvents().back();
    EXPECT_EQ(e.name, "world_1_unlock");
    EXPECT_EQ(e.params, (AppEventsMgr::Params{{"level_range", std::string(c.range)}})) << "level " << c.level;
  }
  // A value on an edge is the lower end here: 7.5 gives 7.5 to 7.5 + 2.5 = 10.
  EXPECT_EQ(GameAnalytics::IsBelongRange(7.5f, 2.5f), "7.5_10");
  EXPECT_EQ(GameAnalytics::IsBelongRange(3, 0), "");  // no ranges of width 0, and no crash
  EXPECT_TRUE(Logged("IsBelongRange: the range width must be above 0"));
}

TEST_F(KitTest, AFailedDependencyCheckIsLoggedOnTheMainThread) {
  // Set before StartKit, because the check runs during the kit's start.
  eng::sdk::AppPlatform::SetDependencyStatus(eng::sdk::DependencyStatus::UnavailableUpdating);
  StartKit();
  Frames(1);
  EXPECT_TRUE(Logged("Could not resolve all app platform dependencies: UnavailableUpdating"));
  EXPECT_FALSE(eng::sdk::AppPlatform::HasDefaultApp());
}

TEST_F(KitTest, AnAvailablePlatformGetsItsDefaultApp) {
  StartKit();
  Frames(1);
  EXPECT_TRUE(eng::sdk::AppPlatform::HasDefaultApp());
  EXPECT_EQ(eng::sdk::AppPlatform::Checks(), 1);
}
