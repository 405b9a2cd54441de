/*
 * Loads a skin's owned flag at construction and saves every change, so later reads need only the
 * copy in memory.
 */
#include "game/economy/SkinInfo.h"

#include "game/app/LocalSave.h"

namespace tovrin {

SkinInfo::SkinInfo(GameType type, std::shared_ptr<const RefSkin> row) : gameType(type), refSkin(std::move(row)) {
  m_unlock = LocalSave::GetBool(Key(), false);
}

void SkinInfo::SetIsUnlock(bool value) {
  m_unlock = value;
  LocalSave::SetBool(Key(), value);
}

}  // namespace tovrin
