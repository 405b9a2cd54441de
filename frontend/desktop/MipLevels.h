#pragma once
#include <cstdint>
#include <vector>

namespace tovrin {

// A texture's smaller levels worked out on the CPU. Each level halves the one
// above (rounding down, never below 1) and takes each pixel as one bilinear
// sample of it at the pixel's centre (a 2x2 block where the size is even),
// filtered across and then down with 8-bit weights, each step rounded: the
// levels Mesa's llvmpipe makes itself, to the bit. Its own mipmap pass builds
// a blit shader on first use, which costs a first frame more than all the
// pixels do.
class MipLevels {
 public:
  struct Level {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
  };
  // The level under an RGBA8 image of width x height (rgba holds at least
  // width * height * 4 bytes). An image of 1x1 has none: width 0.
  static Level Next(const std::uint8_t* rgba, int width, int height);
};

}  // namespace tovrin
