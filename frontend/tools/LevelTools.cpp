#include "frontend/tools/LevelTools.h"

#include <iostream>

namespace tovrin {

int LevelShow(const LevelToolOptions&) {
  std::cerr << "level show: the road builder is not in this build yet\n";
  return 1;
}
int LevelCheck(const LevelToolOptions&) {
  std::cerr << "level check: the road builder is not in this build yet\n";
  return 1;
}

}  // namespace tovrin
