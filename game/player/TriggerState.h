#pragma once
#include <cstdint>

namespace tovrin {

// The kind of a contact report handed to the player. Exit is never reported.
enum class TriggerState : int32_t { Enter = 0, Stay = 1, Exit = 2 };

}  // namespace tovrin
