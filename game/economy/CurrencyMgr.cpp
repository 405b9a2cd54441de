/*
 * Keeps one self-saving coin wallet per game type and announces changes on the message bus. Adding
 * and charging look up the wallet, leave the arithmetic and the saving to its BigNumber, and then
 * send GoldChange whether or not a wallet was found. Init has to run first: until then the map is
 * empty and charges return false.
 */
#include "game/economy/CurrencyMgr.h"

#include <cstdint>

#include "game/app/LocalSave.h"
#include "game/app/Send.h"

namespace tovrin {

void CurrencyMgr::Init() {
  m_gold = LocalSave::GetInt(GOLD, 0);
  coinDic.clear();
  for (GameType t : kGameTypes)
    if (t != GameType::None) coinDic[t] = std::make_unique<GameTypeCoin>(t);
}

void CurrencyMgr::AddCoin(GameType _type, int value) { AddCoin(_type, BigNumber(static_cast<double>(value))); }

void CurrencyMgr::AddCoin(GameType _type, const BigNumber& value) {
  auto it = coinDic.find(_type);
  if (it != coinDic.end()) it->second->Coin().Add(value);
  Send::SendMsg(SendType::GoldChange);
}

bool CurrencyMgr::MinCoin(GameType _type, const BigNumber& value) {
  auto it = coinDic.find(_type);
  // GoldChange follows a refused charge too, so only the result tells whether coins were taken.
  bool charged = it != coinDic.end() && it->second->Coin().Minus(value);
  Send::SendMsg(SendType::GoldChange);
  return charged;
}

BigNumber CurrencyMgr::GetCoin(GameType _type) const {
  auto it = coinDic.find(_type);
  if (it == coinDic.end()) return BigNumber(0.0);
  return BigNumber(it->second->Coin());
}

const GameTypeCoin* CurrencyMgr::GetGameTypeCoin(GameType _type) const {
  auto it = coinDic.find(_type);
  return it == coinDic.end() ? nullptr : it->second.get();
}

void CurrencyMgr::SetGold(int value) {
  // The change wraps like the purse itself instead of overflowing.
  int change = static_cast<int>(static_cast<uint32_t>(value) - static_cast<uint32_t>(m_gold));
  // Stored before the message goes out, so a handler reading Gold() sees the new value.
  m_gold = value;
  LocalSave::SetInt(GOLD, value);
  Send::SendMsg(SendType::GoldChange, Objs{change, value});
}

}  // namespace tovrin
