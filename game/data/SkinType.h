#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "game/data/RefEnum.h"

namespace tovrin {

// What a skin dresses: the stick with its wheels, or the rider.
enum class SkinType : int { Item = 1, Player = 2 };

template <>
struct RefEnumInfo<SkinType> {
  static constexpr std::string_view name = "SkinType";
  static constexpr std::array<std::pair<std::string_view, SkinType>, 2> values = {{
      {"Item", SkinType::Item},
      {"Player", SkinType::Player},
  }};
};

inline const char* EnumName(SkinType v) { return RefEnumName(v); }

}  // namespace tovrin
