#pragma once
#include <map>
#include <string>

#include "game/app/GameType.h"
#include "game/app/Singleton.h"
#include "game/economy/BigNumber.h"
#include "game/economy/TovrinUpgrade.h"

namespace tovrin {

// The levels and prices of the upgrades. Levels start at 1, only rise, and are
// saved under "Tovrin_Stick_Upgrade" and "Tovrin_Offline_Upgrade". Every new
// level is announced with TovrinUpgradeMsg ([0] TovrinUpgrade, [1] int).
class TovrinMgr : public Singleton<TovrinMgr> {
 public:
  static constexpr const char* UPGRADE_KEY = "_Upgrade";

  const GameType gameType = GameType::Tovrin;

  void Init() {}
  void Clear() {}
  void InitMsg() {}
  void ClearMsg() {}

  // Read from the save on first use, then cached.
  int GetLv(TovrinUpgrade type);
  // One level more (saved), then TovrinUpgradeMsg with `value`.
  void AddLv(TovrinUpgrade type, int value);
  // The price of the next level. Stick: lv x 2000 - 1000; Offline: 750 x
  // 2^(lv - 1) (750 below level 2). Held as a BigNumber, so no level is too
  // high to price.
  BigNumber GetCost(TovrinUpgrade type);
  bool IsMax(TovrinUpgrade type) const { return false; }
  // The wallet (a copy) covers the next level.
  bool CanUpgrade(TovrinUpgrade type);
  // Charges the price (nothing when isAD: a rewarded video pays for it), adds
  // the level and logs "P3_<upgrade>_lv" with the new level as "upgrade".
  // The caller has tested CanUpgrade.
  void Upgrade(TovrinUpgrade type, bool isAD);

  std::string SaveKey(TovrinUpgrade type) const;

 private:
  std::map<TovrinUpgrade, int> valueDic;
};

}  // namespace tovrin
