/*
 * Plays tweens inside a World and checks values midway, at the end and after a kill. A call on
 * Tween starts one and returns a Tweener handle on which delay, ease, loops and callbacks are
 * chained. Time passes only through the World's Frame, so tests step a counted number of frames
 * and then compare. Handles may outlive their tween, its target and even the World, and several
 * tests go on using them to show that this has no effect.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"

using namespace eng;

namespace {
// At this step 30 frames make half a second and 60 a full one, which is how the frame counts below
// relate to durations.
constexpr float kFrame = 1.0f / 60;

struct TweenWorld : ::testing::Test {
  World w;
  // Uses w in its initializer, so w must stay declared above it: members are built in declaration
  // order.
  GameObject* go = w.CreateObject("node");
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kFrame);
  }
};

// A component owning a value that a tween writes in place.
class Gauge : public Component {
  ENG_COMPONENT(Gauge)
 public:
  float value = 0;
};
}  // namespace

TEST(Ease, CurvesHitTheirMidpointsAndEnds) {
  // Midpoints follow from the powers: InQuad is 0.5^2 = 0.25, OutQuad 1 - 0.5^2 = 0.75, OutCubic 1
  // - 0.5^3 = 0.875. The InOut curves are symmetric about their middle and give 0.5.
  struct Case {
    Ease ease;
    float half;
  } cases[] = {{Ease::Linear, 0.5f},   {Ease::InQuad, 0.25f},   {Ease::OutQuad, 0.75f},
               {Ease::InOutQuad, 0.5f}, {Ease::OutCubic, 0.875f}, {Ease::InOutSine, 0.5f}};
  for (auto& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-5f) << static_cast<int>(c.ease);
    EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
  }
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
  EXPECT_EQ(EaseValue(Ease::OutBounce, 1), 1.0f);
}

TEST_F(TweenWorld, LocalMoveEasesOutQuadAndLandsExactly) {
  int done = 0;
  Tweener t = Tween::LocalMove(go->transform(), {100, 0, 0}, 1.0f).OnComplete([&] { ++done; });
  Frames(30);  // half way: 100 * (1 - 0.5^2)
  // No ease was set, so 75 instead of 50 also fixes OutQuad as the default.
  EXPECT_NEAR(go->transform().localPosition().x, 75.0f, 0.01f);
  EXPECT_TRUE(t.IsPlaying());
  Frames(30);
  // Compared exactly: the last step has to leave the end value itself, not one a rounding error
  // away.
  EXPECT_EQ(go->transform().localPosition().x, 100.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
  Frames(10);
  t.Kill(true);  // a finished tween's handle does nothing
  EXPECT_EQ(done, 1);
}

TEST_F(TweenWorld, OnlyUnscaledTweensRunWhileTimeIsStopped) {
  auto* group = go->AddComponent<CanvasGroup>();
  float gauge = 1;
  int unscaledDone = 0, scaledDone = 0;
  // SetUpdate(true) moves this tween to unscaled time, so 40 frames, about 0.67 s, outlast its 0.5
  // s even at time scale 0.
  Tween::Fade(*group, 0, 0.5f).SetUpdate(true).OnComplete([&] { ++unscaledDone; });
  Tween::Float(1, 0, 0.5f, [&](float v) { gauge = v; }).OnComplete([&] { ++scaledDone; });
  w.SetTimeScale(0);
  Frames(40);
  EXPECT_EQ(unscaledDone, 1);
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_EQ(scaledDone, 0);
  EXPECT_EQ(gauge, 1.0f);
  w.SetTimeScale(1);
  // Half a second is 30 frames. One more covers summed frame times that fall just short of it.
  Frames(31);
  EXPECT_EQ(scaledDone, 1);
  EXPECT_EQ(gauge, 0.0f);
}

TEST_F(TweenWorld, KillStopsWhereItIsOrJumpsToTheEnd) {
  for (bool complete : {false, true}) {
    // Each pass leaves the scale changed and a tween starts from the current value, so the second
    // pass needs the reset.
    go->transform().SetLocalScale(Vec3(1));
    int done = 0;
    Tweener t = Tween::Scale(go->transform(), 3.0f, 1.0f).OnComplete([&] { ++done; });
    Frames(30);
    float mid = go->transform().localScale().x;
    EXPECT_NEAR(mid, 2.5f, 0.01f);  // 1 + 2 * 0.75
    t.Kill(complete);
    // 70 frames in all go past the 1 s duration, so a tween that kept running would show up in the
    // scale or the callback count.
    Frames(40);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(go->transform().localScale().x, complete ? 3.0f : mid) << complete;
    EXPECT_EQ(done, complete ? 1 : 0) << complete;
  }
}

TEST_F(TweenWorld, DelayedTweenStartsFromTheValueAtItsStart) {
  Tweener t = Tween::LocalMoveX(go->transform(), 10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_EQ(go->transform().localPosition().x, 0.0f);
  go->transform().SetLocalPosition({4, 0, 0});  // moved during the delay
  Frames(30);                                   // 0.25 s into the tween
  // 45 frames are 0.75 s, of which 0.5 s was delay. Half of the way from 4 to 10 is 7, while a
  // start value taken at creation would give 5.
  EXPECT_NEAR(go->transform().localPosition().x, 7.0f, 0.01f);
  EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenWorld, YoyoLoopsEndWhereTheyStartedAndCompleteOnce) {
  int done = 0;
  Tween::LocalMoveX(go->transform(), 10, 0.25f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
  Frames(15);  // end of the first leg
  EXPECT_NEAR(go->transform().localPosition().x, 10.0f, 0.01f);
  EXPECT_EQ(done, 0);
  // Each loop counts as one leg, so the way back ends at frame 30. The 5 frames beyond it check
  // that the value rests and the callback does not repeat.
  Frames(20);
  EXPECT_EQ(go->transform().localPosition().x, 0.0f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenWorld, TweensOfADestroyedTargetDieSilently) {
  auto* gauge = go->AddComponent<Gauge>();
  int done = 0;
  Tweener move = Tween::LocalMove(go->transform(), {5, 5, 5}, 1.0f).OnComplete([&] { ++done; });
  // This overload writes straight into the float it is given. The component passed beside it is
  // the target whose destruction ends the tween.
  Tweener value = Tween::Float(gauge->value, *gauge, 10, 1.0f).OnComplete([&] { ++done; });
  Frames(10);
  EXPECT_GT(gauge->value, 0.0f);
  w.Destroy(go);
  Frames(70);  // would write into the freed component if it kept going
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  value.Kill(true);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(w.GetSystem<TweenSystem>().ActiveCount(), 0);
}

TEST_F(TweenWorld, KillTweensOfReachesOnlyThatTarget) {
  GameObject* other = w.CreateObject("other");
  int done = 0;
  Tween::LocalMove(go->transform(), {1, 0, 0}, 1.0f);
  Tween::Scale(go->transform(), 2.0f, 1.0f).OnComplete([&] { ++done; });
  Tweener keep = Tween::LocalMove(other->transform(), {1, 0, 0}, 1.0f);
  // Returns how many tweens were killed. With true they jump to their ends within the call, before
  // any frame runs.
  EXPECT_EQ(Tween::KillTweensOf(go->transform(), true), 2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(go->transform().localScale().x, 2.0f);
  EXPECT_TRUE(keep.IsActive());
  Tweener none;
  EXPECT_FALSE(none.IsActive());
  none.Kill(true);  // an empty handle is harmless too
}

TEST(TweenHandle, OutlivesItsWorld) {
  // Declared outside the block so that the handle is still there after w is destroyed at the
  // closing brace.
  Tweener t;
  {
    World w;
    t = Tween::Float(0, 1, 1.0f, [](float) {});
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  t.Kill(true);
}
