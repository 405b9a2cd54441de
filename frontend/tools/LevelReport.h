#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tovrin {

// What a built level holds, as the level tools print it. Distances are world
// units along the road; item distances count from the end of the start piece
// (as in the level files), `start` from the road's start.
struct LevelReport {
  struct Piece {
    std::string name;
    float start = 0, length = 0;
    bool rails = false;
    bool built = false;  // its template exists and carries a curve
  };
  struct Item {
    std::string name;
    float distance = 0, start = 0, length = 0;
    bool built = false;
  };
  struct Problem {
    std::string kind;  // file, template, past-end, overlap, on-rail, rail-reach, path, reward
    std::string text;
  };

  int level = 0;
  bool fromFiles = false;
  float totalLength = 0;
  float startLength = 0;
  eng::Vec3 finish{0, 0, 0};
  bool hasFinish = false;
  int coins = 0;
  float growth = 0;  // segments a rider taking every growth pad could gain
  std::vector<Piece> pieces;
  std::vector<Item> items;
  std::vector<Problem> problems;
  // Worth a designer's look but within the rules (kind: pads).
  std::vector<Problem> warnings;
};

}  // namespace tovrin
