/*
 * Tracks which skins of one game type are owned and worn, and sells random ones for coins. AddData
 * fills the lists from table rows; RandomBuy collects the locked entries, charges the wallet,
 * raises the purchase count, then draws, unlocks and wears one. Ownership is cached in SkinInfo,
 * while worn ids and purchase counts are read from the save on each call. The count drives both
 * the price and IsMax.
 */
#include "game/economy/SkinGroup.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/LocalSave.h"
#include "game/app/Send.h"
#include "game/economy/CurrencyMgr.h"

namespace tovrin {

std::string SkinGroup::Key(SkinType type, const char* suffix) const {
  return std::to_string(static_cast<int>(gameType)) + "_" + EnumName(type) + suffix;
}

const std::vector<SkinInfo>* SkinGroup::Skins(SkinType type) const {
  auto it = skinDic.find(type);
  return it == skinDic.end() ? nullptr : &it->second;
}

void SkinGroup::AddData(const std::shared_ptr<const RefSkin>& refSkin) {
  if (!refSkin) return;
  auto& list = skinDic[refSkin->SkinType];
  list.emplace_back(gameType, refSkin);
  SkinInfo& info = list.back();
  // Takes effect once per save: afterwards the saved flag makes IsUnlock true, so a skin the
  // player chose later is not replaced at the next start.
  if (!info.IsUnlock() && refSkin->UnLockType == UnLockType::None && refSkin->SkinType == SkinType::Item) {
    info.Unlock();
    SetUseSkin(SkinType::Item, refSkin->SkinId);
  }
}

int SkinGroup::GetUseSkin(SkinType type) const { return LocalSave::GetInt(Key(type, USE_SKIN_KEY), 0); }

int SkinGroup::GetBuyCount(SkinType type) const { return LocalSave::GetInt(Key(type, BUY_COUNT_KEY), 0); }

void SkinGroup::SetUseSkin(SkinType type, int value) {
  LocalSave::SetInt(Key(type, USE_SKIN_KEY), value);
  if (const auto* list = Skins(type))
    for (const SkinInfo& info : *list) {
      if (info.SkinId() != value || info.refSkin->OtherID == 0) continue;
      // Written straight to the save, because calling SetUseSkin here would send a second message
      // and could recurse without end if two skins name each other.
      if (auto partner = RefSkin::GetRef(info.refSkin->OtherID))
        LocalSave::SetInt(Key(partner->SkinType, USE_SKIN_KEY), info.refSkin->OtherID);
    }
  Send::SendMsg(SendType::UseSkinChange, Objs{gameType, type, value});
}

void SkinGroup::AddBuyCount(SkinType type) {
  int count = GetBuyCount(type);
  LocalSave::SetInt(Key(type, BUY_COUNT_KEY), count < INT_MAX ? count + 1 : count);
}

void SkinGroup::Unlock(SkinType type, int skinID) {
  auto it = skinDic.find(type);
  if (it == skinDic.end()) return;
  for (SkinInfo& info : it->second)
    if (info.SkinId() == skinID) {
      info.Unlock();
      SetUseSkin(type, skinID);
      return;
    }
}

int SkinGroup::RandomBuy(SkinType type) {
  std::vector<int> locked;
  if (const auto* list = Skins(type))
    for (const SkinInfo& info : *list)
      if (!info.IsUnlock()) locked.push_back(info.SkinId());
  if (locked.empty()) {
    // Nothing left to draw: the purchase does not happen, so it costs nothing.
    eng::log::Warning(std::string("RandomBuy: no locked ") + EnumName(type) + " skin left; nothing charged");
    return 0;
  }
  // Only a purchase that was paid for draws a skin.
  const BigNumber price(static_cast<double>(GetCost(type)));
  // Tested before charging because the wallet floors at 0: with 3000 coins and a price of 4000,
  // the charge could empty it and still report success.
  if (!(CurrencyMgr::Instance().GetCoin(gameType) >= price)) {
    eng::log::Warning(std::string("RandomBuy: ") + price.ToString() + " coins for a " + EnumName(type) +
                      " skin are more than the wallet holds; nothing bought");
    return 0;
  }
  if (!CurrencyMgr::Instance().MinCoin(gameType, price)) {
    eng::log::Error(std::string("RandomBuy: the charge of ") + price.ToString() + " coins for a " + EnumName(type) +
                    " skin did not happen; nothing bought");
    return 0;
  }
  AddBuyCount(type);
  // The upper bound is left out, so the index stays inside the list, which is known not to be
  // empty here.
  int id = locked[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(locked.size())))];
  Unlock(type, id);
  return id;
}

int SkinGroup::GetCost(SkinType type) const {
  // Purchases cost 2000, 4000, 6000 and so on. The sum is done in 64 bits because it passes
  // INT_MAX from 1,073,741 purchases on.
  long long cost = 2000LL + 2000LL * GetBuyCount(type);
  return cost > INT_MAX ? INT_MAX : static_cast<int>(cost);
}

bool SkinGroup::CanBuy(SkinType type) const {
  return CurrencyMgr::Instance().GetCoin(gameType) >= BigNumber(static_cast<double>(GetCost(type))) && !IsMax(type);
}

bool SkinGroup::IsMax(SkinType type) const {
  const auto* list = Skins(type);
  long long count = list ? static_cast<long long>(list->size()) : 0;
  // With five skins, four purchases reach the limit. A kind without skins compares 0 >= -1, so it
  // counts as complete and CanBuy refuses it.
  return GetBuyCount(type) >= count - 1;
}

}  // namespace tovrin
