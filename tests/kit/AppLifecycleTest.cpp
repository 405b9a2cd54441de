// The phone's life cycle as the front ends report it: focus reaches the
// kit's VeskManager, going to the background commits the saves at once and
// coming back activates the app with the app-events SDK again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "frontend/headless/AppLifecycle.h"
#include "tests/kit/KitFixture.h"

using eng::sdk::AppEvents;
using tovrin::AppLifecycle;
namespace fs = std::filesystem;

namespace {
struct TraceLog {
  std::vector<std::string> app;
  int sink = eng::Trace::AddSink([this](const std::string& ev, const nlohmann::json& f) {
    if (ev == "app") app.push_back(f["what"].get<std::string>());
  });
  ~TraceLog() { eng::Trace::RemoveSink(sink); }
};
}  // namespace

TEST_F(KitTest, TheBackgroundTakesTheFocusAndComingBackActivatesTheAppAgain) {
  StartKit();
  Frames(2);  // the app-events SDK has started
  ASSERT_TRUE(AppEvents::IsInitialized());
  const int activations = AppEvents::Activations();

  TraceLog trace;
  AppLifecycle life(w);
  std::vector<std::string> calls;
  life.onFocus = [&](bool f) { calls.push_back(f ? "focus" : "blur"); };
  life.onPauseAudio = [&](bool p) { calls.push_back(p ? "pause" : "resume"); };
  life.onBackground = [&](bool b) { calls.push_back(b ? "background" : "foreground"); };

  life.EnterBackground();
  life.EnterBackground();  // said twice (minimised, then hidden): once
  EXPECT_TRUE(life.background());
  EXPECT_FALSE(life.focused());
  EXPECT_EQ(AppEvents::Activations(), activations);  // losing the focus does nothing
  life.EnterForeground();
  life.EnterForeground();
  EXPECT_FALSE(life.background());
  EXPECT_TRUE(life.focused());
  EXPECT_EQ(AppEvents::Activations(), activations + 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"background", "blur", "pause", "foreground", "resume", "focus"}));
  EXPECT_EQ(trace.app, (std::vector<std::string>{"background", "foreground"}));

  // Focus alone (another window in front) is no trip to the background.
  calls.clear();
  life.SetFocus(false);
  life.SetFocus(false);
  life.SetFocus(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"blur", "focus"}));
  EXPECT_FALSE(life.background());
  EXPECT_EQ(AppEvents::Activations(), activations + 2);
}

TEST_F(KitTest, ABackgroundTripBeforeTheSdkIsUpStartsItAgain) {
  AppEvents::QueueInitResult(false);
  StartKit();
  Frames(2);
  ASSERT_FALSE(AppEvents::IsInitialized());
  AppLifecycle life(w);
  life.EnterBackground();
  life.EnterForeground();
  Frames(2);
  EXPECT_EQ(AppEvents::InitCalls(), 2);
  EXPECT_TRUE(AppEvents::IsInitialized());
}

TEST_F(KitTest, TheBackgroundCommitsTheSavesAtOnceAndABusyStoreLosesNothing) {
  fs::path dir = fs::temp_directory_path() / ("tovrin_life_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  auto& store = eng::Prefs::Global();
  ASSERT_TRUE(store.Open(dir.string()));
  auto onDisk = [&](const std::string& key) {
    eng::Prefs other;
    EXPECT_TRUE(other.Open(dir.string()));
    return other.GetInt(key, -1);
  };
  AppLifecycle life(w);

  // Written this frame, not yet committed by the frame's end.
  store.SetInt("coins", 5);
  EXPECT_EQ(onDisk("coins"), -1);
  life.EnterBackground();
  EXPECT_EQ(onDisk("coins"), 5);
  life.EnterForeground();

  // Another writer is in the middle of its own transaction as the app goes:
  // the flush waits for it, and nothing written before is lost.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("coins", 7);
  store.SetInt("level", 3);
  std::thread writer([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  life.EnterBackground();
  writer.join();
  sqlite3_close(other);
  EXPECT_EQ(onDisk("coins"), 7);
  EXPECT_EQ(onDisk("level"), 3);
  life.EnterForeground();
  store.Close();
  fs::remove_all(dir);
}
