#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "game/data/RefEnum.h"

namespace tovrin {

// How a skin or shop item is unlocked; None means it is free from the start.
enum class UnLockType : int { None = 0, Gold = 1, Task = 2 };

template <>
struct RefEnumInfo<UnLockType> {
  static constexpr std::string_view name = "UnLockType";
  static constexpr std::array<std::pair<std::string_view, UnLockType>, 3> values = {{
      {"None", UnLockType::None},
      {"Gold", UnLockType::Gold},
      {"Task", UnLockType::Task},
  }};
};

inline const char* EnumName(UnLockType v) { return RefEnumName(v); }

}  // namespace tovrin
