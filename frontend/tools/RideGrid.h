#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tovrin {

// What a rider meets along a built road, sampled every `step` units from
// `start` and at every half-spread w = k * spreadStep: whether the left
// wheel's probe finds ground, whether a wheel hits a hazard, sits on a pad or
// takes a coin.
struct RideGrid {
  enum Cell : uint8_t { Ground = 1, Blocked = 2, Pad = 4, Coin = 8 };

  float start = 15.0f;
  float step = 0.5f;
  float spreadStep = 0.1f;
  int spreads = 26;
  std::vector<std::vector<uint8_t>> cells;  // [sample][spread]
  std::vector<std::string> blocker;         // [sample]: the last hazard met there
  std::vector<std::string> piece;           // [sample]: the piece under it

  int samples() const { return static_cast<int>(cells.size()); }
  float At(int i) const { return start + step * i; }
};

}  // namespace tovrin
