#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "game/data/RefBase.h"
#include "game/data/RefMap.h"

namespace tovrin {

// One unit of big numbers: unit count UnitsID + 1 shows Part after the digits.
class RefUnits : public RefBase {
 public:
  using KeyType = int;
  static constexpr std::string_view kClassName = "RefUnits";

  int UnitsID = 0;  // 0-based
  std::string Part;

  // Every row loaded, in table order, by key.
  static RefMap<int, RefUnits>& cacheMap() { return StaticRefCache<RefUnits>(); }
  // The row, or nullptr with the report "error RefUnits key:<key>".
  static std::shared_ptr<const RefUnits> GetRef(int key);

  std::string GetFirstKeyName() const override { return "UnitsID"; }
  void LoadByLine(const RawRow& _value, int _line) override;
  std::string_view FullName() const override { return kClassName; }
};

}  // namespace tovrin
