/*
 * Draws pseudo-random numbers from one process-wide state of four words. NextUInt moves the words
 * along and mixes a new last one; Value and both Range forms build on it, so an extra draw changes
 * what later callers get until the state is seeded or restored.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {
Random::State g_state{123456789u, 362436069u, 521288629u, 88675123u};
}

void Random::InitState(int32_t seed) {
  // Spread the seed over the four words with the Mersenne-Twister initialiser.
  uint32_t s = static_cast<uint32_t>(seed);
  g_state.x = s;
  g_state.y = g_state.x * 1812433253u + 1u;
  g_state.z = g_state.y * 1812433253u + 1u;
  g_state.w = g_state.z * 1812433253u + 1u;
  if ((g_state.x | g_state.y | g_state.z | g_state.w) == 0) g_state.w = 1;
}

uint32_t Random::NextUInt() {
  uint32_t t = g_state.x ^ (g_state.x << 11);
  g_state.x = g_state.y;
  g_state.y = g_state.z;
  g_state.z = g_state.w;
  g_state.w = g_state.w ^ (g_state.w >> 19) ^ t ^ (t >> 8);
  return g_state.w;
}

int Random::Range(int min, int max) {
  // An empty range returns without using up a draw.
  if (max <= min) return min;
  // Widened to 64 bits because the span can exceed an int: from -2000000000 to 2000000000 it is
  // 4000000000.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

float Random::Value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Random::State Random::GetState() { return g_state; }
void Random::SetState(State s) { g_state = s; }

}  // namespace eng
