#include "game/economy/TovrinMgr.h"

#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "game/app/LocalSave.h"
#include "game/app/Send.h"
#include "game/economy/CurrencyMgr.h"
#include "game/kit/AppEventsMgr.h"
#include "game/ui/SoundMgr.h"


namespace tovrin {

namespace {
// base x 2^exponent as a BigNumber, by repeated squaring: the mantissa stays
// balanced at every step, so any int exponent is priced without overflow.
BigNumber TimesPowerOfTwo(double base, long long exponent) {
  BigNumber result(base);
  BigNumber square(2.0);
  while (exponent > 0) {
    if (exponent & 1) result.Times(square);
    exponent >>= 1;
    if (exponent > 0) square.Times(square);
  }
  return result;
}
}  // namespace

std::string TovrinMgr::SaveKey(TovrinUpgrade type) const {
  return std::string(EnumName(gameType)) + "_" + EnumName(type) + UPGRADE_KEY;
}

int TovrinMgr::GetLv(TovrinUpgrade type) {
  auto it = valueDic.find(type);
  if (it != valueDic.end()) return it->second;
  int lv = LocalSave::GetInt(SaveKey(type), 1);
  if (lv < 1) {
    // Play never lowers a level; a smaller one would price the upgrade below
    // zero and pay the player for buying it.
    eng::log::Warning("upgrade level " + std::to_string(lv) + " under " + SaveKey(type) + " is below 1; using 1");
    lv = 1;
  }
  valueDic[type] = lv;
  return lv;
}

void TovrinMgr::AddLv(TovrinUpgrade type, int value) {
  int lv = GetLv(type);
  if (lv < INT_MAX) lv += 1;
  valueDic[type] = lv;
  LocalSave::SetInt(SaveKey(type), lv);
  Send::SendMsg(SendType::TovrinUpgradeMsg, Objs{type, value});
}

BigNumber TovrinMgr::GetCost(TovrinUpgrade type) {
  const int lv = GetLv(type);
  switch (type) {
    case TovrinUpgrade::Stick: return BigNumber(static_cast<double>(lv) * 2000.0 - 1000.0);
    case TovrinUpgrade::Offline:
      if (lv < 2) return BigNumber(750.0);
      return TimesPowerOfTwo(750.0, static_cast<long long>(lv) - 1);
  }
  return BigNumber(2000.0);
}

bool TovrinMgr::CanUpgrade(TovrinUpgrade type) { return CurrencyMgr::Instance().GetCoin(gameType) >= GetCost(type); }

void TovrinMgr::Upgrade(TovrinUpgrade type, bool isAD) {
  // Nothing is given that was not paid for: a price the wallet cannot cover,
  // or a charge the wallet refuses, leaves the level as it was.
  if (!isAD && !CanUpgrade(type)) {
    eng::log::Warning(std::string("Upgrade ") + EnumName(type) + ": " + GetCost(type).ToString() +
                      " coins are more than the wallet holds; nothing bought");
    return;
  }
  if (auto* sound = SoundMgr::Instance()) sound->PlaySound("cost");
  if (!isAD && !CurrencyMgr::Instance().MinCoin(gameType, GetCost(type))) {
    eng::log::Error(std::string("Upgrade ") + EnumName(type) + ": the charge of " + GetCost(type).ToString() +
                    " coins did not happen; the level stays at " + std::to_string(GetLv(type)));
    return;
  }
  AddLv(type, 1);
  if (auto* sound = SoundMgr::Instance()) sound->PlaySound("upgrade");
  const std::string name = "P" + std::to_string(static_cast<int>(gameType)) + "_" + EnumName(type) + "_lv";
  Vesk::AppEventsMgr::Instance().Log_Event(name, Vesk::AppEventsMgr::Value{GetLv(type)}, std::string("upgrade"));
}

}  // namespace tovrin
