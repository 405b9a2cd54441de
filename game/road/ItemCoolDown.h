#pragma once

namespace tovrin {

// How many more placements an item group stays blocked for.
struct ItemCoolDown {
  int count = 0;
};

}  // namespace tovrin
