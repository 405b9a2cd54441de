/*
 * Fetches cached sign-in rows by key and reads their columns.
 */
#include "game/data/RefSign.h"

#include "engine/core/Log.h"

namespace tovrin {

std::shared_ptr<const RefSign> RefSign::GetRef(int key) {
  auto row = cacheMap().Find(key);
  if (!row) eng::log::Error("error RefSign key:" + std::to_string(key));
  return row;
}

void RefSign::LoadByLine(const RawRow& _value, int _line) {
  // Runs first: the getters below are given only a column name, not the row.
  RefBase::LoadByLine(_value, _line);
  Day = GetInt("Day");
  RewardType = GetEnum<tovrin::RewardType>("RewardType");
  RewardNum = GetInt("RewardNum");
}

}  // namespace tovrin
