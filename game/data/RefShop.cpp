/*
 * Looks up cached shop rows by key and fills a row's fields from its table line.
 */
#include "game/data/RefShop.h"

#include "engine/core/Log.h"

namespace tovrin {

std::shared_ptr<const RefShop> RefShop::GetRef(int key) {
  auto row = cacheMap().Find(key);
  if (!row) eng::log::Error("error RefShop key:" + std::to_string(key));
  return row;
}

void RefShop::LoadByLine(const RawRow& _value, int _line) {
  RefBase::LoadByLine(_value, _line);
  ItemId = GetInt("ItemId");
  // The tovrin:: is needed because the field of the same name hides the enumeration here.
  UnLockType = GetEnum<tovrin::UnLockType>("UnLockType");
  Param = GetInt("Param");
  Desc = GetString("Desc");
}

}  // namespace tovrin
