/*
 * Turns a pose's lower-case name into its enum value by exact, case-sensitive match; other text
 * gives nullopt.
 */
#include "engine/anim/AnimatorPose.h"

namespace eng {

std::optional<AnimatorPose> ParseAnimatorPose(std::string_view name) {
  if (name == "none") return AnimatorPose::None;
  if (name == "idle") return AnimatorPose::Idle;
  if (name == "run") return AnimatorPose::Run;
  if (name == "win") return AnimatorPose::Win;
  if (name == "bounce") return AnimatorPose::Bounce;
  return std::nullopt;
}

}  // namespace eng
