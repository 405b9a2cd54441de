#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "game/data/RefBase.h"
#include "game/data/RefMap.h"
#include "game/data/SkinType.h"
#include "game/data/UnLockType.h"

namespace tovrin {

// One skin. SkinId / 1000 is its game type; OtherID is the skin worn together with it (0 = none).
class RefSkin : public RefBase {
 public:
  using KeyType = int;
  static constexpr std::string_view kClassName = "RefSkin";

  int SkinId = 0;
  tovrin::SkinType SkinType{};
  tovrin::UnLockType UnLockType{};
  int OtherID = 0;

  // Every row loaded, in table order, by key.
  static RefMap<int, RefSkin>& cacheMap() { return StaticRefCache<RefSkin>(); }
  // The row, or nullptr with the report "error RefSkin key:<key>".
  static std::shared_ptr<const RefSkin> GetRef(int key);

  std::string GetFirstKeyName() const override { return "SkinId"; }
  void LoadByLine(const RawRow& _value, int _line) override;
  std::string_view FullName() const override { return kClassName; }
};

}  // namespace tovrin
