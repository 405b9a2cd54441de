#pragma once
#include "engine/core/GameObject.h"

namespace tovrin {

// One rail of a road piece: the rail object (a child of the piece) and the
// distance along the piece's curve at which its flat frame begins.
struct SplineItemInfo {
  eng::Ref<eng::GameObject> prefab;
  float distance = 0;
};

}  // namespace tovrin
