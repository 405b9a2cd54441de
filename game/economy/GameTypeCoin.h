#pragma once
#include <string>

#include "game/app/GameType.h"
#include "game/economy/BigNumber.h"

namespace tovrin {

// The coin wallet of one game type, saved under "NUMBER_KEY<type>_Coin" and
// "UNITS_KEY<type>_Coin" (type as its number: NUMBER_KEY3_Coin).
class GameTypeCoin {
 public:
  static constexpr const char* COIN_KEY = "_Coin";

  explicit GameTypeCoin(GameType type)
      : gameType(type), m_coin(std::to_string(static_cast<int>(type)) + COIN_KEY, 0) {}
  GameTypeCoin(const GameTypeCoin&) = delete;
  GameTypeCoin& operator=(const GameTypeCoin&) = delete;

  const GameType gameType;
  BigNumber& Coin() { return m_coin; }
  const BigNumber& Coin() const { return m_coin; }

 private:
  BigNumber m_coin;
};

}  // namespace tovrin
