#pragma once
#include <iosfwd>

#include "frontend/headless/GameSession.h"

namespace tovrin {

struct LevelToolOptions {
  SessionOptions session;
  int level = 1;
  bool json = false;
  int from = 1;
  int to = 50;
};

// `tovrin level show N [--json]`: the level's pieces and items as the game builds them.
int LevelShow(const LevelToolOptions& opt, std::ostream& out, std::ostream& err);
// `tovrin level check [--from A] [--to B]`: builds every level of the range
// and lists its problems; 1 when there is any, 2 for bad arguments.
int LevelCheck(const LevelToolOptions& opt, std::ostream& out, std::ostream& err);

int LevelShow(const LevelToolOptions& opt);
int LevelCheck(const LevelToolOptions& opt);

}  // namespace tovrin
