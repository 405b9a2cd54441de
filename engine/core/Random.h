#pragma once
#include <cstdint>

namespace eng {

// The shared seeded generator (xorshift128). Same seed, same sequence, on every
// platform: the game's generated levels depend on it.
class Random {
 public:
  static void InitState(int32_t seed);
  // Integer in [min, max): the upper end is excluded. min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max], both ends included.
  static float Range(float min, float max);
  static float Value();  // [0, 1]
  static uint32_t NextUInt();

  struct State {
    uint32_t x, y, z, w;
  };
  static State GetState();
  static void SetState(State s);
};

}  // namespace eng
