#pragma once
#include <optional>
#include <string_view>

namespace eng {

// The bones of a humanoid rig an animator can find and pose. A rig names its
// nodes after these (the default lookup), or an animator maps them to paths.
enum class HumanBone {
  Hips,
  LeftUpperLeg,
  RightUpperLeg,
  LeftLowerLeg,
  RightLowerLeg,
  LeftFoot,
  RightFoot,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  RightShoulder,
  LeftUpperArm,
  RightUpperArm,
  LeftLowerArm,
  RightLowerArm,
  LeftHand,
  RightHand,
  LeftToes,
  RightToes,
  UpperChest,
  LastBone,  // count, not a bone
};

constexpr int kHumanBoneCount = static_cast<int>(HumanBone::LastBone);

// "LeftUpperLeg" for HumanBone::LeftUpperLeg; "" for LastBone.
std::string_view HumanBoneName(HumanBone bone);
std::optional<HumanBone> ParseHumanBone(std::string_view name);

}  // namespace eng
