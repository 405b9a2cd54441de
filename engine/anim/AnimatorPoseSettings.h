#pragma once
#include <string>

namespace eng {

// How far the procedural poses move the rig. Angles in degrees, heights in
// the rig's local units.
struct AnimatorPoseSettings {
  // Legs spread sideways by spreadAngle x the float parameter (clamped 0..1).
  std::string spreadParameter;  // "" = no spread blend
  float spreadAngle = 30;
  float idleBobHeight = 0.02f;
  float runBobHeight = 0.08f;
  float runSwingAngle = 30;
  float winArmAngle = 150;
  float winJumpHeight = 0.25f;
  float bounceScale = 0.15f;  // extra scale at the top of a bounce
};

}  // namespace eng
