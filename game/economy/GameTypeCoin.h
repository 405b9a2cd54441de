#pragma once
#include <string>

#include "game/app/GameType.h"
#include "game/economy/BigNumber.h"

namespace tovrin {

// The coin wallet of one game type, saved under "NUMBER_KEY<type>_Coin" and
// "UNITS_KEY<type>_Coin" (type as its number: NUMBER_KEY3_Coin). Always
// balanced once loaded.
class GameTypeCoin {
 public:
  static constexpr const char* COIN_KEY = "_Coin";

  // Loads the saved wallet and balances it (an error when it was saved unbalanced).
  explicit GameTypeCoin(GameType type);
  GameTypeCoin(const GameTypeCoin&) = delete;
  GameTypeCoin& operator=(const GameTypeCoin&) = delete;

  const GameType gameType;
  BigNumber& Coin() { return m_coin; }
  const BigNumber& Coin() const { return m_coin; }

 private:
  BigNumber m_coin;
};

}  // namespace tovrin
