#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app/GameType.h"
#include "game/data/RefSkin.h"
#include "game/data/SkinType.h"
#include "game/economy/SkinInfo.h"

namespace tovrin {

// The skins of one game type by kind, which one of each kind is worn
// ("3_Item_UseSkin", 0 = none) and how many have been bought ("3_Item_BuyCount").
class SkinGroup {
 public:
  static constexpr const char* USE_SKIN_KEY = "_UseSkin";
  static constexpr const char* BUY_COUNT_KEY = "_BuyCount";

  explicit SkinGroup(GameType type) : gameType(type) {}

  GameType gameType;
  std::map<SkinType, std::vector<SkinInfo>> skinDic;  // in table order

  // Files the row under its kind. A free stick skin is owned and worn from
  // the first start (the last free one in table order stays worn).
  void AddData(const std::shared_ptr<const RefSkin>& refSkin);
  int GetUseSkin(SkinType type) const;
  int GetBuyCount(SkinType type) const;
  // Wears the skin, and the partner (OtherID) of that skin on the partner's
  // own kind without owning it; then UseSkinChange ([0] GameType,
  // [1] SkinType, [2] int id). No message for the partner.
  void SetUseSkin(SkinType type, int value);
  void AddBuyCount(SkinType type);
  // Owns and wears the skin with that id; nothing when the kind has none.
  void Unlock(SkinType type, int skinID);
  // Pays the next price and owns and wears a random locked skin of the kind;
  // returns its id. With no locked skin left, or when the wallet cannot pay
  // or refuses the charge, nothing is charged or given, a line is logged and
  // 0 comes back. The caller has tested CanBuy.
  int RandomBuy(SkinType type);
  // 2000 + 2000 x purchases so far.
  int GetCost(SkinType type) const;
  bool CanBuy(SkinType type) const;
  // Every skin of the kind but the first free one has been bought.
  bool IsMax(SkinType type) const;

  const std::vector<SkinInfo>* Skins(SkinType type) const;

 private:
  std::string Key(SkinType type, const char* suffix) const;
};

}  // namespace tovrin
