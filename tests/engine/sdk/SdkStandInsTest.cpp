#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/sdk/AppEvents.h"
#include "engine/sdk/AppPlatform.h"
#include "engine/sdk/Haptics.h"
#include "engine/sdk/RateDialog.h"
#include "engine/sdk/SdkSystem.h"

using namespace eng;
using namespace eng::sdk;
namespace fs = std::filesystem;

namespace {
class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override { SdkSystem::ResetAll(); }
  void TearDown() override { SdkSystem::ResetAll(); }
  World w;
};
}  // namespace

TEST_F(SdkTest, AppEventsStartOnALaterFrameThenSendToTraceAndFile) {
  // The process id keeps test runs going on at the same time out of each other's folder; the
  // removal clears what an earlier process with the same id may have left.
  fs::path dir = fs::temp_directory_path() / ("tovrin_app_events_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  AppEvents::SetDataFolder(dir.string());
  std::vector<nlohmann::json> traced;
  int sink = Trace::AddSink([&](const std::string& ev, const nlohmann::json& f) {
    if (ev == "analytics") traced.push_back(f);
  });

  int done = 0;
  AppEvents::Init([&] { ++done; });
  {
    log::Capture cap;
    // The early event is dropped, not queued: only the two events logged after the start are
    // counted in traced below.
    AppEvents::LogAppEvent("early");
    EXPECT_TRUE(cap.Contains(log::Level::Warning, "\"early\" logged before the SDK is initialised"));
  }
  EXPECT_EQ(done, 0);  // never inside the call
  w.Frame(1.0f / 60);
  EXPECT_EQ(done, 1);
  ASSERT_TRUE(AppEvents::IsInitialized());

  AppEvents::LogAppEvent("P3_level_achieved", std::nullopt, {{"level", 4}});
  AppEvents::LogAppEvent("Total_Reward_Click");
  Trace::RemoveSink(sink);

  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0], (nlohmann::json{{"name", "P3_level_achieved"}, {"params", {{"level", 4}}}}));
  // An event without parameters still carries an empty object, so readers of the trace need not
  // test for a missing key.
  EXPECT_EQ(traced[1]["params"], nlohmann::json::object());
  // The file is read straight after logging, with no closing call, so each event must already be
  // written out. It holds one JSON object per line, equal to the traced ones.
  std::ifstream in(dir / AppEvents::kFileName);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  EXPECT_EQ(lines, traced);

  // No folder, no file.
  AppEvents::SetDataFolder("");
  // Removed before logging, so that if the folder exists afterwards, the log call made it.
  fs::remove_all(dir);
  AppEvents::LogAppEvent("x");
  EXPECT_FALSE(fs::exists(dir));
}

TEST_F(SdkTest, AFailedAppEventsStartStillAnswersAndCanBeTriedAgain) {
  AppEvents::QueueInitResult(false);
  int done = 0;
  AppEvents::Init([&] { ++done; });
  w.Frame(1.0f / 60);
  // The second frame shows that a failed start answers once and is not retried by itself.
  w.Frame(1.0f / 60);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(AppEvents::IsInitialized());
  // The one scripted failure is used up, so this start succeeds; InitCalls counts both attempts.
  AppEvents::Init([&] { ++done; });
  w.Frame(1.0f / 60);
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(AppEvents::IsInitialized());
  EXPECT_EQ(AppEvents::InitCalls(), 2);
}

TEST_F(SdkTest, TheDependencyCheckCompletesOnAWorkerJoinedByThePump) {
  AppPlatform::SetDependencyStatus(DependencyStatus::UnavailableMissing);
  std::thread::id main = std::this_thread::get_id(), seen;
  // Starts at a value other than the expected one, so the check on got proves that the callback
  // wrote it.
  DependencyStatus got = DependencyStatus::Available;
  bool called = false;
  AppPlatform::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
    seen = std::this_thread::get_id();
    got = s;
    called = true;
  });
  w.Frame(1.0f / 60);  // the pump joins it: what it wrote is safe to read now
  // Must come before the thread comparison: a default thread id also differs from main, so that
  // check would pass even if the callback had never run.
  ASSERT_TRUE(called);
  EXPECT_NE(seen, main);
  EXPECT_EQ(got, DependencyStatus::UnavailableMissing);
  EXPECT_STREQ(DependencyStatusName(got), "UnavailableMissing");
  EXPECT_EQ(AppPlatform::Checks(), 1);
}

TEST_F(SdkTest, HapticsAreRecordedAndReachTheHook) {
  std::vector<HapticKind> hooked;
  Haptics::SetHook([&](HapticKind k) { hooked.push_back(k); });
  Haptics::LightImpact();
  Haptics::MediumImpact();
  Haptics::HeavyImpact();
  Haptics::Failure();
  Haptics::Vibrate();
  std::vector<HapticKind> all = {HapticKind::Light, HapticKind::Medium, HapticKind::Heavy, HapticKind::Failure,
                                 HapticKind::Vibrate};
  // The record and the hook must agree in order as well as content, with no frame in between.
  EXPECT_EQ(Haptics::Recorded(), all);
  EXPECT_EQ(hooked, all);

  // A device without haptics vibrates plainly only when asked to fall back.
  Haptics::ClearRecorded();
  Haptics::SetSupported(false);
  Haptics::LightImpact(false);
  Haptics::HeavyImpact(true);
  // The record holds what the device did, not what was asked: the light impact leaves nothing and
  // the heavy one becomes a plain vibration.
  EXPECT_EQ(Haptics::Recorded(), std::vector<HapticKind>{HapticKind::Vibrate});
}

TEST_F(SdkTest, TheRateDialogIsCountedAndReachesTheHook) {
  int hooked = 0;
  RateDialog::SetHook([&] { ++hooked; });
  RateDialog::ShowRate();
  EXPECT_EQ(RateDialog::ShowCount(), 1);
  EXPECT_EQ(hooked, 1);
}
