#pragma once
#include <map>
#include <memory>

#include "game/app/GameType.h"
#include "game/app/Singleton.h"
#include "game/economy/GameTypeLevel.h"

namespace tovrin {

// The level counter of every game type but None.
class GradeMgr : public Singleton<GradeMgr> {
 public:
  void Init();
  void Clear() {}

  // Raises the level (saved); no message is sent. Nothing for a type without a counter.
  void AddLv(GameType _type, int value);
  // The level, or 1 for a type without a counter.
  int GetLv(GameType _type) const;

 private:
  std::map<GameType, std::unique_ptr<GameTypeLevel>> lvDic;
};

}  // namespace tovrin
