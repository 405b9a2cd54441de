#pragma once
#include "engine/core/GameObject.h"

namespace tovrin {

// An item laid by the level editor: the copy (named by its item name) and
// its distance in world units from the start of the first laid piece.
struct RoadItemInfo {
  eng::Ref<eng::GameObject> prefab;
  float progress = 0;
};

}  // namespace tovrin
