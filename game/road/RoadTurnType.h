/*
 * Tells three road directions apart by fixed numbers, 0 to 2.
 */
#pragma once

namespace tovrin {

enum class RoadTurnType : int { Line = 0, Left = 1, Right = 2 };

}  // namespace tovrin
