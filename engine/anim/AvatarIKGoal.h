#pragma once

namespace eng {

// The limb ends an IK pass can pull towards a target.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

constexpr int kAvatarIKGoalCount = 4;

}  // namespace eng
