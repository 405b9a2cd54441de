#pragma once
#include <string>

namespace tovrin {

// One item of a level: the template name under "Tovrin/Item/" and its distance
// in world units from the end of the start piece.
struct ItemData {
  std::string name;
  float distance = 0;

  ItemData() = default;
  ItemData(std::string _name, float _distance) : name(std::move(_name)), distance(_distance) {}
  bool operator==(const ItemData&) const = default;
};

}  // namespace tovrin
