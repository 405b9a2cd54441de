#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "game/data/RefBase.h"
#include "game/data/RefMap.h"
#include "game/data/UnLockType.h"

namespace tovrin {

// One shop item and how it is unlocked.
class RefShop : public RefBase {
 public:
  using KeyType = int;
  static constexpr std::string_view kClassName = "RefShop";

  int ItemId = 0;
  tovrin::UnLockType UnLockType{};
  int Param = 0;
  std::string Desc;

  // Every row loaded, in table order, by key.
  static RefMap<int, RefShop>& cacheMap() { return StaticRefCache<RefShop>(); }
  // The row, or nullptr with the report "error RefShop key:<key>".
  static std::shared_ptr<const RefShop> GetRef(int key);

  std::string GetFirstKeyName() const override { return "ItemId"; }
  void LoadByLine(const RawRow& _value, int _line) override;
  std::string_view FullName() const override { return kClassName; }
};

}  // namespace tovrin
