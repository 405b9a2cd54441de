#include "game/economy/GameTypeCoin.h"

#include <sstream>

#include "engine/core/Log.h"

namespace tovrin {
namespace {
std::string Text(double v) {
  std::ostringstream o;
  o.precision(15);
  o << v;
  return o.str();
}
}  // namespace

GameTypeCoin::GameTypeCoin(GameType type)
    : gameType(type), m_coin(std::to_string(static_cast<int>(type)) + COIN_KEY, 0) {
  // Charges compare aligned values but subtract by units, so a wallet saved
  // unbalanced (5,000,000 with 0 units) would pass the test and then not be
  // charged. Loaded wallets are balanced; the value is unchanged.
  if (!m_coin.IsBalanced()) {
    const double number = m_coin.Number();
    const int units = m_coin.Units();
    m_coin.BalanceUnits();
    eng::log::Error("wallet " + m_coin.str() + " was saved unbalanced (" + Text(number) + " with " +
                    std::to_string(units) + " units); balanced to " + Text(m_coin.Number()) + " with " +
                    std::to_string(m_coin.Units()) + " units");
  }
}

}  // namespace tovrin
