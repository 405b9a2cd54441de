/*
 * Checks the step that makes a smaller RGBA picture from a larger one, first on tiny grey images
 * with hand-worked results, then repeated from 256x96 until no level is left. Greys are spread
 * over the colour channels on the way in and read back from red alone, with alpha checked
 * separately.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontend/desktop/MipLevels.h"

namespace tovrin {
namespace {

// One channel of a greyscale image as RGBA with alpha 255.
std::vector<std::uint8_t> Grey(const std::vector<int>& v) {
  std::vector<std::uint8_t> px;
  for (int g : v) px.insert(px.end(), {static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g),
                                       static_cast<std::uint8_t>(g), 255});
  return px;
}

std::vector<int> RedOf(const MipLevels::Level& l) {
  std::vector<int> out;
  for (size_t i = 0; i < l.rgba.size(); i += 4) out.push_back(l.rgba[i]);
  return out;
}

// In the 2x2 case the top row gives 127.5, rounded to 128, and then 128 with 255 gives 191.5,
// rounded to 192; a single mean of all four would give 191. From 5 to 2, the first new centre lies
// at 0.5 * 2.5 - 0.5 = 0.75, so it takes 0.25 * 0 + 0.75 * 100 = 75.
TEST(MipLevels, EachLevelHalvesTheOneAboveAndSamplesItAtPixelCentres) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<int> grey;
    int nw, nh;
    std::vector<int> want;
  } cases[] = {
      {"a 2x2 block: across, then down, each step rounded", 2, 2, {0, 255, 255, 255}, 1, 1, {192}},
      {"pairs across", 4, 1, {10, 20, 100, 200}, 2, 1, {15, 150}},
      {"pairs down", 1, 4, {0, 2, 40, 41}, 1, 2, {1, 41}},
      {"an odd size rounds down; its centre texel alone", 3, 1, {7, 99, 3}, 1, 1, {99}},
      {"5 to 2: a quarter and three quarters", 5, 1, {0, 100, 50, 0, 200}, 2, 1, {75, 50}},
      {"4x2 to 2x1 averages each 2x2 block", 4, 2, {0, 0, 100, 100, 40, 40, 0, 200}, 2, 1, {20, 100}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> px = Grey(c.grey);
    MipLevels::Level l = MipLevels::Next(px.data(), c.w, c.h);
    EXPECT_EQ(l.width, c.nw) << c.what;
    EXPECT_EQ(l.height, c.nh) << c.what;
    EXPECT_EQ(RedOf(l), c.want) << c.what;
    for (size_t i = 3; i < l.rgba.size(); i += 4) EXPECT_EQ(l.rgba[i], 255) << c.what;
  }
}

TEST(MipLevels, TheChainEndsAtOnePixel) {
  std::vector<std::uint8_t> px(256 * 96 * 4, 9);
  MipLevels::Level l{256, 96, px};
  std::vector<std::pair<int, int>> sizes;
  for (;;) {
    MipLevels::Level next = MipLevels::Next(l.rgba.data(), l.width, l.height);
    // Width 0 marks the end; l then still holds the 1x1 level, which is checked after the loop.
    if (next.width == 0) break;
    ASSERT_EQ(next.rgba.size(), static_cast<size_t>(next.width) * next.height * 4);
    sizes.emplace_back(next.width, next.height);
    l = std::move(next);
  }
  // Each side halves rounding down but stops at 1, so 8x3 gives 4x1 and then only the width
  // shrinks.
  std::vector<std::pair<int, int>> want{{128, 48}, {64, 24}, {32, 12}, {16, 6}, {8, 3}, {4, 1}, {2, 1}, {1, 1}};
  EXPECT_EQ(sizes, want);
  EXPECT_EQ(l.rgba, std::vector<std::uint8_t>(4, 9));  // a flat image stays flat
  // Null pixels or a zero side also give an empty level.
  EXPECT_EQ(MipLevels::Next(nullptr, 4, 4).width, 0);
  EXPECT_EQ(MipLevels::Next(px.data(), 0, 4).width, 0);
}

}  // namespace
}  // namespace tovrin
