#pragma once

namespace tovrin {

// Kinds of vibration the game asks for.
enum class VibrateType : int { None = 0, Little = 1, Medium = 2, Heavy = 3, GetCoin = 4, Continuous = 5 };

}  // namespace tovrin
