#include "frontend/desktop/MipLevels.h"

#include <algorithm>
#include <cmath>

namespace tovrin {
namespace {

// Where a pixel of the smaller level samples the larger one along one axis:
// the two texels either side of its centre and the weight of the second.
struct Tap {
  int a = 0, b = 0;
  int w = 0;  // 0..256
};

std::vector<Tap> Taps(int from, int to) {
  std::vector<Tap> taps(static_cast<size_t>(to));
  const float step = static_cast<float>(from) / static_cast<float>(to);
  for (int i = 0; i < to; ++i) {
    float s = (static_cast<float>(i) + 0.5f) * step - 0.5f;
    float f = std::floor(s);
    int a = static_cast<int>(f);
    taps[static_cast<size_t>(i)] = {std::clamp(a, 0, from - 1), std::clamp(a + 1, 0, from - 1),
                                    static_cast<int>(std::lround((s - f) * 256.0f))};
  }
  return taps;
}

// From a towards b by w/256, rounded to the nearest (halves up).
int Lerp(int a, int b, int w) { return a + (((b - a) * w + 128) >> 8); }

}  // namespace

MipLevels::Level MipLevels::Next(const std::uint8_t* rgba, int width, int height) {
  Level out;
  if (!rgba || width <= 0 || height <= 0 || (width == 1 && height == 1)) return out;
  out.width = std::max(1, width / 2);
  out.height = std::max(1, height / 2);
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  const std::vector<Tap> xs = Taps(width, out.width), ys = Taps(height, out.height);
  const size_t row = static_cast<size_t>(width) * 4;
  std::uint8_t* dst = out.rgba.data();
  for (const Tap& y : ys) {
    const std::uint8_t* r0 = rgba + static_cast<size_t>(y.a) * row;
    const std::uint8_t* r1 = rgba + static_cast<size_t>(y.b) * row;
    for (const Tap& x : xs) {
      const size_t a = static_cast<size_t>(x.a) * 4, b = static_cast<size_t>(x.b) * 4;
      for (size_t k = 0; k < 4; ++k) {
        int top = Lerp(r0[a + k], r0[b + k], x.w);
        int bottom = Lerp(r1[a + k], r1[b + k], x.w);
        *dst++ = static_cast<std::uint8_t>(Lerp(top, bottom, y.w));
      }
    }
  }
  return out;
}

}  // namespace tovrin
