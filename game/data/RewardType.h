/*
 * Lets table cells give a reward type by name or number.
 */
#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "game/data/RefEnum.h"

namespace tovrin {

// What a sign-in day pays.
enum class RewardType : int { Coin = 0, Item = 1 };

template <>
struct RefEnumInfo<RewardType> {
  static constexpr std::string_view name = "RewardType";
  // Keep the names string literals: RefEnumName returns data() as a C string, which needs the
  // closing null.
  static constexpr std::array<std::pair<std::string_view, RewardType>, 2> values = {{
      {"Coin", RewardType::Coin},
      {"Item", RewardType::Item},
  }};
};

inline const char* EnumName(RewardType v) { return RefEnumName(v); }

}  // namespace tovrin
