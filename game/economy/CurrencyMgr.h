#pragma once
#include <map>
#include <memory>
#include <string>

#include "game/app/GameType.h"
#include "game/app/Singleton.h"
#include "game/economy/BigNumber.h"
#include "game/economy/GameTypeCoin.h"

namespace tovrin {

// The coin wallet of every game type (all but None), plus an integer purse
// under "Gold" that this game's screens never spend. Every change sends
// GoldChange.
class CurrencyMgr : public Singleton<CurrencyMgr> {
 public:
  static constexpr const char* GOLD = "Gold";

  // Loads the purse and every wallet from the save.
  void Init();
  void Clear() {}

  // Sends GoldChange (no payload) even for a type without a wallet.
  void AddCoin(GameType _type, int value);
  void AddCoin(GameType _type, const BigNumber& value);
  // Callers test affordability first (GetCoin(type) >= cost); the wallet
  // floors at 0. Sends GoldChange (no payload). False when nothing was taken:
  // no wallet, or a price the wallet refused ("BigNumber Minus Error!!!!!!").
  bool MinCoin(GameType _type, const BigNumber& value);
  // A transient copy of the wallet (0 for a type without one): changing or
  // comparing it never touches the wallet.
  BigNumber GetCoin(GameType _type) const;
  // The wallet itself, or nullptr.
  const GameTypeCoin* GetGameTypeCoin(GameType _type) const;

  int Gold() const { return m_gold; }
  // Saves and sends GoldChange with (int change, int new value).
  void SetGold(int value);

 private:
  int m_gold = 0;
  std::map<GameType, std::unique_ptr<GameTypeCoin>> coinDic;
};

}  // namespace tovrin
