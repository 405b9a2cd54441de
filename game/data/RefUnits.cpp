/*
 * Serves cached unit rows and reads their columns.
 */
#include "game/data/RefUnits.h"

#include "engine/core/Log.h"

namespace tovrin {

std::shared_ptr<const RefUnits> RefUnits::GetRef(int key) {
  auto row = cacheMap().Find(key);
  if (!row) eng::log::Error("error RefUnits key:" + std::to_string(key));
  return row;
}

void RefUnits::LoadByLine(const RawRow& _value, int _line) {
  RefBase::LoadByLine(_value, _line);
  // BigNumber looks up its unit count minus 1, so a count of 1 shows the Part of row 0.
  UnitsID = GetInt("UnitsID");
  Part = GetString("Part");
}

}  // namespace tovrin
