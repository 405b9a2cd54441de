#pragma once
#include <cstdint>

namespace tovrin {

// How the roller stick's apex is driven.
enum class StickMoveState : int32_t {
  Dead = 0,  // broken apart, left to the physics
  Move = 1,  // standing: the apex follows the geometry
  Drop = 2,  // the apex falls (or snaps up) to its new height
};

}  // namespace tovrin
