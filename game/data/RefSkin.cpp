/*
 * Serves cached skin rows by key and reads their columns.
 */
#include "game/data/RefSkin.h"

#include "engine/core/Log.h"

namespace tovrin {

std::shared_ptr<const RefSkin> RefSkin::GetRef(int key) {
  auto row = cacheMap().Find(key);
  if (!row) eng::log::Error("error RefSkin key:" + std::to_string(key));
  return row;
}

void RefSkin::LoadByLine(const RawRow& _value, int _line) {
  RefBase::LoadByLine(_value, _line);
  SkinId = GetInt("SkinId");
  // Unqualified, SkinType and UnLockType would name the fields of this class, not the
  // enumerations.
  SkinType = GetEnum<tovrin::SkinType>("SkinType");
  UnLockType = GetEnum<tovrin::UnLockType>("UnLockType");
  OtherID = GetInt("OtherID");
}

}  // namespace tovrin
