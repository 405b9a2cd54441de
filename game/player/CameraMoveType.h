#pragma once
#include <cstdint>

namespace tovrin {

// Follow: the camera rig sits on the player's point. Rot: it orbits a centre.
enum class CameraMoveType : int32_t { Follow = 0, Rot = 1 };

}  // namespace tovrin
