// The render scale's automatic choice, fed made-up frame times, and the
// shader header of each GL dialect. No window is needed.
#include <gtest/gtest.h>

#include <string>

#include "frontend/desktop/GlDialect.h"
#include "frontend/desktop/RenderScale.h"

namespace tovrin {
namespace {

// Feeds frames until the scale changes (or `limit` frames pass).
bool FeedUntilChange(RenderScale& s, double seconds, int limit = 200) {
  for (int i = 0; i < limit; ++i)
    if (s.Add(seconds)) return true;
  return false;
}

TEST(RenderScale, SlowFramesLowerTheScaleFastOnesRaiseItBackToFull) {
  RenderScale s;
  s.Auto(1.0f);
  // Twice the budget: fill goes with the square, so about 1/sqrt(2) at once.
  ASSERT_TRUE(FeedUntilChange(s, RenderScale::kBudget * 2));
  EXPECT_LE(s.value(), 0.75f);
  EXPECT_GE(s.value(), RenderScale::kMin);
  float low = s.value();
  // The lower scale is judged: much faster, so it stays.
  EXPECT_FALSE(FeedUntilChange(s, RenderScale::kBudget * 0.8, RenderScale::kSettle + RenderScale::kWindow));
  EXPECT_FLOAT_EQ(s.value(), low);
  // Plenty of room: back up a step at a time, never past 1.
  for (int i = 0; i < 40; ++i) FeedUntilChange(s, RenderScale::kBudget * 0.3);
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
}

TEST(RenderScale, AStepThatBuysNoSpeedIsTakenBackAndNotTriedAgain) {
  RenderScale s;
  s.Auto(1.0f);
  // Frames bound by something the scale does not touch.
  ASSERT_TRUE(FeedUntilChange(s, RenderScale::kBudget * 2));
  EXPECT_LT(s.value(), 1.0f);
  ASSERT_TRUE(FeedUntilChange(s, RenderScale::kBudget * 2));
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  EXPECT_FLOAT_EQ(s.floor(), 1.0f);
  EXPECT_FALSE(FeedUntilChange(s, RenderScale::kBudget * 2));
}

TEST(RenderScale, OneSlowFrameAmongFastOnesChangesNothing) {
  RenderScale s;
  s.Auto(0.8f);
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(s.Add(i % 9 == 4 ? 0.1 : RenderScale::kBudget * 0.8)) << i;
  EXPECT_FLOAT_EQ(s.value(), 0.8f);
}

TEST(RenderScale, ASoftwareRendererStartsLargePicturesFromASceneOfTheDefaultSize) {
  const struct {
    int w, h;
    bool software;
    float start;
  } cases[] = {
      {540, 960, true, 1.0f},    // the default window: full size
      {270, 480, true, 1.0f},    // smaller: never above full
      {1080, 1920, true, 0.5f},  // four times the pixels: half the width
      {1000, 1000, true, 0.7f},  // 0.72 rounds down, so the scene stays within
      {1080, 1920, false, 1.0f}, // a GPU starts at full size
      {8000, 8000, true, RenderScale::kMin},  // never below the least scale
  };
  for (const auto& c : cases) {
    float s = RenderScale::StartFor(c.w, c.h, c.software);
    EXPECT_FLOAT_EQ(s, c.start) << c.w << "x" << c.h << (c.software ? " software" : " gpu");
  }
}

TEST(RenderScale, FixedScalesStayAndAreClampedToTheRange) {
  const struct {
    float asked, kept;
  } cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {0.1f, RenderScale::kMin}, {3.0f, 1.0f}, {0.62f, 0.6f}};
  for (const auto& c : cases) {
    RenderScale s;
    s.Fix(c.asked);
    EXPECT_FALSE(s.automatic());
    EXPECT_FLOAT_EQ(s.value(), c.kept) << c.asked;
    EXPECT_FALSE(FeedUntilChange(s, 1.0)) << c.asked;
  }
  RenderScale s;
  s.Auto(1.0f);
  EXPECT_FALSE(s.Add(-1.0)) << "a clock going backwards is no measurement";
}

TEST(GlDialect, EachDialectGetsItsOwnHeaderAndABodysVersionLineIsReplaced) {
  const char* body = "\n  #version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
  std::string gl = GlDialect::Source(body, GlApi::Desktop);
  std::string es = GlDialect::Source(body, GlApi::Es);
  EXPECT_EQ(gl.rfind("#version 330 core\n", 0), 0u) << gl;
  EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u) << es;
  EXPECT_NE(es.find("precision highp float;"), std::string::npos) << es;
  for (const std::string& s : {gl, es}) {
    EXPECT_EQ(s.find("#version", 1), std::string::npos) << "two version lines:\n" << s;
    EXPECT_NE(s.find("out vec4 c;\nvoid main()"), std::string::npos) << s;
  }
  // A body without a version line is kept whole.
  EXPECT_EQ(GlDialect::Source("void main() {}\n", GlApi::Es), std::string(GlDialect::Header(GlApi::Es)) + "void main() {}\n");
}

TEST(GlDialect, SoftwareRenderersAreRecognisedByName) {
  EXPECT_TRUE(GlDialect::SoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(GlDialect::SoftwareRenderer("Google SwiftShader"));
  EXPECT_FALSE(GlDialect::SoftwareRenderer("Mali-G78"));
  EXPECT_FALSE(GlDialect::SoftwareRenderer(nullptr));
}

}  // namespace
}  // namespace tovrin
