/*
 * Sorts the skin table into one SkinGroup per game type and passes reads and changes of the worn
 * skin to the matching group. RefSkin's rows must be loaded before Init.
 */
#include "game/economy/SkinMgr.h"

#include "game/data/RefSkin.h"

namespace tovrin {

void SkinMgr::Init() { InitDic(); }

void SkinMgr::InitDic() {
  // Destroys the old groups, so pointers from GetSkinGroup do not survive another Init.
  skinDic.clear();
  for (GameType t : kGameTypes) skinDic.emplace(t, std::make_unique<SkinGroup>(t));
  for (const auto& [id, row] : RefSkin::cacheMap()) {
    if (!row) continue;
    // The quotient may name no game type; those rows have no group and are skipped.
    auto it = skinDic.find(static_cast<GameType>(row->SkinId / skinIDValue));
    if (it != skinDic.end()) it->second->AddData(row);
  }
}

int SkinMgr::GetCurUseSkin(GameType gameType, SkinType skinType) const {
  const SkinGroup* g = GetSkinGroup(gameType, skinType);
  // 0 also stands for no skin worn.
  return g ? g->GetUseSkin(skinType) : 0;
}

SkinGroup* SkinMgr::GetSkinGroup(GameType gameType, SkinType) const {
  auto it = skinDic.find(gameType);
  return it == skinDic.end() ? nullptr : it->second.get();
}

void SkinMgr::UseSkin(GameType gameType, SkinType skinType, int skinID) {
  if (SkinGroup* g = GetSkinGroup(gameType, skinType)) g->SetUseSkin(skinType, skinID);
}

}  // namespace tovrin
