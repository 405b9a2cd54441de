#pragma once
#include <cstdint>

namespace tovrin {

// What the runner player is doing.
enum class PlayerState : int32_t {
  Idle = 0,        // standing: before a run and after a win
  Move = 1,        // riding along the road
  Dead = 2,        // fallen or cut by a saw
  Complete = 3,    // past the end of the road, climbing the finish stairs
  RewardTime = 4,  // past the last stair, on the straight bonus run
};

}  // namespace tovrin
