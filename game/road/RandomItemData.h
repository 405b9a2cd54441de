#pragma once

namespace tovrin {

// What the generator needs to know of an item template: how far along the road it reaches.
struct RandomItemData {
  float length = 0;
  float addHeight = 0;
  float reduceHeight = 0;
};

}  // namespace tovrin
