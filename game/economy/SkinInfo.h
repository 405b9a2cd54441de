#pragma once
#include <memory>
#include <string>

#include "game/app/GameType.h"
#include "game/data/RefSkin.h"

namespace tovrin {

// One skin of the table and whether the player owns it ("<SkinId>_SkinUnlock", 1/0).
class SkinInfo {
 public:
  static constexpr const char* UNLOCK_KEY = "_SkinUnlock";

  SkinInfo(GameType type, std::shared_ptr<const RefSkin> row);

  GameType gameType;
  std::shared_ptr<const RefSkin> refSkin;

  int SkinId() const { return refSkin ? refSkin->SkinId : 0; }
  bool IsUnlock() const { return m_unlock; }
  void SetIsUnlock(bool value);  // saved at once
  void Unlock() { SetIsUnlock(true); }

 private:
  std::string Key() const { return std::to_string(SkinId()) + UNLOCK_KEY; }
  bool m_unlock = false;
};

}  // namespace tovrin
