#pragma once
#include "frontend/headless/GameSession.h"

namespace tovrin {

struct LevelToolOptions {
  SessionOptions session;
  int level = 1;
  bool json = false;
  int from = 1;
  int to = 50;
};

int LevelShow(const LevelToolOptions& opt);
int LevelCheck(const LevelToolOptions& opt);

}  // namespace tovrin
