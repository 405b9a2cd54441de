#pragma once
#include <string>

#include "engine/core/Math.h"

namespace eng {

// Where text sits in its rect, and where a layout group packs its children.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// x: 0 left, 0.5 centre, 1 right; y: 0 top, 0.5 middle, 1 bottom.
inline Vec2 AnchorFraction(TextAnchor a) {
  int i = static_cast<int>(a);
  return {0.5f * static_cast<float>(i % 3), 0.5f * static_cast<float>(i / 3)};
}

// Reads the enumerator's own name ("MiddleCenter"); false for anything else.
inline bool ParseTextAnchor(const std::string& s, TextAnchor& out) {
  static const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
  for (int i = 0; i < 9; ++i)
    if (s == names[i]) {
      out = static_cast<TextAnchor>(i);
      return true;
    }
  return false;
}

}  // namespace eng
