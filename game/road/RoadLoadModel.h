#pragma once

namespace tovrin {

// Where the level editor takes its road from: the level's files (Level, Item)
// or the generator (Random, shown only, never saved).
enum class RoadLoadModel : int { Level = 0, Item = 1, Random = 2 };

}  // namespace tovrin
