#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "game/data/RefBase.h"
#include "game/data/RefMap.h"
#include "game/data/RewardType.h"

namespace tovrin {

// One day of the daily sign-in: what it pays.
class RefSign : public RefBase {
 public:
  using KeyType = int;
  static constexpr std::string_view kClassName = "RefSign";

  int Day = 0;
  tovrin::RewardType RewardType{};
  int RewardNum = 0;

  // Every row loaded, in table order, by key.
  static RefMap<int, RefSign>& cacheMap() { return StaticRefCache<RefSign>(); }
  // The row, or nullptr with the report "error RefSign key:<key>".
  static std::shared_ptr<const RefSign> GetRef(int key);

  std::string GetFirstKeyName() const override { return "Day"; }
  void LoadByLine(const RawRow& _value, int _line) override;
  std::string_view FullName() const override { return kClassName; }
};

}  // namespace tovrin
