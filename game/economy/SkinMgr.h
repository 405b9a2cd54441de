#pragma once
#include <map>
#include <memory>

#include "game/app/GameType.h"
#include "game/app/Singleton.h"
#include "game/data/SkinType.h"
#include "game/economy/SkinGroup.h"

namespace tovrin {

// The skins of every game type, grouped from the skin table: a skin belongs
// to game type SkinId / 1000 (so this game's are 3000-3999).
class SkinMgr : public Singleton<SkinMgr> {
 public:
  static constexpr int skinIDValue = 1000;

  // Builds the groups from the loaded skin table (after the tables have loaded).
  void Init();
  void InitDic();
  void InitMsg() {}
  void Clear() {}
  void ClearMsg() {}

  // The worn skin's id; 0 when none is worn or the game type has no group.
  int GetCurUseSkin(GameType gameType, SkinType skinType) const;
  // The game type's group, or nullptr (the kind is not needed to find it).
  SkinGroup* GetSkinGroup(GameType gameType, SkinType skinType = SkinType::Item) const;
  // Wears an owned skin (callers pass only owned ones).
  void UseSkin(GameType gameType, SkinType skinType, int skinID);

 private:
  std::map<GameType, std::unique_ptr<SkinGroup>> skinDic;
};

}  // namespace tovrin
