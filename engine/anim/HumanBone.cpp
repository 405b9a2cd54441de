/*
 * Translates humanoid bones to node names and back through one shared table.
 */
#include "engine/anim/HumanBone.h"

namespace eng {
namespace {
// Indexed by enum value, so the order must match HumanBone exactly; a misplaced name would bind
// the wrong node.
constexpr std::string_view kNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",         "Chest",         "Neck",          "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm",  "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",      "RightToes",     "UpperChest",
};
}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
  int i = static_cast<int>(bone);
  return i >= 0 && i < kHumanBoneCount ? kNames[i] : std::string_view();
}

// Exact, case-sensitive match; an unknown name gives nullopt.
std::optional<HumanBone> ParseHumanBone(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (kNames[i] == name) return static_cast<HumanBone>(i);
  return std::nullopt;
}

}  // namespace eng
