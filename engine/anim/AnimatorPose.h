#pragma once
#include <optional>
#include <string_view>

namespace eng {

// The procedural movements a state can play on its rig instead of an
// authored clip.
enum class AnimatorPose {
  None,    // bones held at their rest pose
  Idle,    // slow breathing bob of the hips
  Run,     // legs and arms swing, the hips bob
  Win,     // both arms up, small hops
  Bounce,  // the animator's own object pulses in scale (chests, buttons)
};

std::optional<AnimatorPose> ParseAnimatorPose(std::string_view name);  // "none", "idle", ...

}  // namespace eng
