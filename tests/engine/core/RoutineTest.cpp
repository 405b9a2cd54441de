/*
 * Runs coroutines on a runner component and steps the world to see when each one resumes. Starting
 * a routine runs it up to its first wait. From then on Frame resumes it once its wait is over, be
 * it a frame, game time, real time, a condition or another routine. The routines report through
 * references to the test's own variables.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {
// The coroutine keeps the reference and not a copy, so the list must live as long as the routine
// can still resume.
Routine Steps(std::vector<int>& out) {
  out.push_back(1);
  co_await WaitFrame{};
  out.push_back(2);
  co_await WaitSeconds{0.5f};
  out.push_back(3);
}

Routine Realtime(bool& done) {
  co_await WaitRealtime{0.5f};
  done = true;
}

Routine Child(int& n) {
  co_await WaitFrame{};
  co_await WaitFrame{};
  ++n;
}

Routine Parent(int& n, bool& after) {
  co_await Child(n);
  // True only if the child had finished before the parent went on.
  after = (n == 1);
}

struct Runner {
  World w;
  // Needs w, so it is declared after it. The world owns the component, and destroying its object
  // leaves r dangling.
  RoutineRunner* r = w.CreateObject("runner")->AddComponent<RoutineRunner>();
  void Frames(int k) {
    for (int i = 0; i < k; ++i) w.Frame(1.0f / 60);
  }
};
}  // namespace

TEST(Routine, RunsAtOnceThenResumesOnLaterFrames) {
  Runner t;
  std::vector<int> out;
  auto h = t.r->StartRoutine(Steps(out));
  EXPECT_EQ(out, std::vector<int>{1});
  t.Frames(1);
  EXPECT_EQ(out, (std::vector<int>{1, 2}));
  t.Frames(29);  // 0.483 s of game time after the wait began
  EXPECT_EQ(out.size(), 2u);
  // 31 frames after the wait began make 0.517 s, clear of the half second. Frame 30 would sit on
  // its edge, at the mercy of rounding.
  t.Frames(2);
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(t.r->IsRunning(h));
}

TEST(Routine, GameTimeWaitsPauseWithTheTimeScaleRealtimeDoesNot) {
  Runner t;
  std::vector<int> out;
  bool real = false;
  t.r->StartRoutine(Steps(out));
  t.r->StartRoutine(Realtime(real));
  t.w.SetTimeScale(0);
  t.Frames(120);
  // The frame wait passes even at scale 0, which gives the second entry. The half second of game
  // time never does.
  EXPECT_EQ(out.size(), 2u);
  EXPECT_TRUE(real);
  t.w.SetTimeScale(1);
  t.Frames(31);
  EXPECT_EQ(out.size(), 3u);
}

TEST(Routine, WaitsForAnotherRoutineAndAConditionAndStops) {
  Runner t;
  int n = 0;
  bool after = false;
  t.r->StartRoutine(Parent(n, after));
  t.Frames(3);
  EXPECT_TRUE(after);

  bool flag = false, reached = false;
  // The captures live in cond and not in the coroutine, so cond must outlive the routine made from
  // it.
  auto cond = [&]() -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    reached = true;
  };
  t.r->StartRoutine(cond());
  t.Frames(5);
  EXPECT_FALSE(reached);
  flag = true;
  t.Frames(1);
  EXPECT_TRUE(reached);

  std::vector<int> out;
  auto h = t.r->StartRoutine(Steps(out), "steps");
  t.r->StopRoutine(h);
  t.Frames(2);
  EXPECT_EQ(out, std::vector<int>{1});
  t.r->StartRoutine(Steps(out), "steps");
  // The restart adds another 1 to the list, then stopping by name leaves nothing running.
  t.r->StopRoutinesNamed("steps");
  EXPECT_EQ(t.r->RunningCount(), 0);
}

TEST(Routine, DestroyingTheRunnerEndsItsRoutines) {
  Runner t;
  std::vector<int> out;
  t.r->StartRoutine(Steps(out));
  t.w.Destroy(&t.r->gameObject());
  // 40 frames are 0.667 s, long enough for the third step had the routine lived on.
  t.Frames(40);  // the frame of the destroy still resumes it once
  EXPECT_EQ(out, (std::vector<int>{1, 2}));
}
