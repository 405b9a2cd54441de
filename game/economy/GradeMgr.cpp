/*
 * Holds one self-saving level counter per game type, built from the save by Init; until then
 * levels read as 1 and additions are dropped.
 */
#include "game/economy/GradeMgr.h"

namespace tovrin {

void GradeMgr::Init() {
  lvDic.clear();
  for (GameType t : kGameTypes)
    if (t != GameType::None) lvDic[t] = std::make_unique<GameTypeLevel>(t);
}

void GradeMgr::AddLv(GameType _type, int value) {
  auto it = lvDic.find(_type);
  if (it != lvDic.end()) it->second->AddLv(value);
}

int GradeMgr::GetLv(GameType _type) const {
  auto it = lvDic.find(_type);
  return it == lvDic.end() ? 1 : it->second->Level();
}

}  // namespace tovrin
