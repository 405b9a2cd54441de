#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "game/data/TableText.h"

namespace tovrin {

// What the table reader knows of an enumeration named in table cells. Each
// enumeration specialises it with its name and its members:
//   static constexpr std::string_view name = "SkinType";
//   static constexpr std::array<std::pair<std::string_view, SkinType>, 2> values = {...};
template <class E>
struct RefEnumInfo;

template <class E>
concept RefEnum = requires {
  RefEnumInfo<E>::name;
  RefEnumInfo<E>::values;
};

// The member's name, or "" for a number that names no member.
template <RefEnum E>
constexpr const char* RefEnumName(E value) {
  for (const auto& [n, v] : RefEnumInfo<E>::values)
    if (v == value) return n.data();
  return "";
}

// A member's name in any letter case, or the number of a member. Numbers that
// name no member are refused, so a typo in a table is reported, not kept.
template <RefEnum E>
bool TryParseRefEnum(std::string_view text, E& out) {
  text = tabletext::Trim(text);
  for (const auto& [n, v] : RefEnumInfo<E>::values) {
    if (tabletext::EqualsIgnoreCase(n, text)) {
      out = v;
      return true;
    }
  }
  int number = 0;
  if (tabletext::ParseInt(text, number)) {
    for (const auto& [n, v] : RefEnumInfo<E>::values) {
      if (static_cast<int>(v) == number) {
        out = v;
        return true;
      }
    }
  }
  return false;
}

}  // namespace tovrin
