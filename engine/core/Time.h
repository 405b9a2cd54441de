#pragma once

namespace eng {

// Game time scales with timeScale (0 pauses it); unscaled time always runs.
// Inside a physics-step update deltaTime reads as the fixed step.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();          // game seconds since start
  static double unscaledTime();  // unscaled seconds since start
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float s);
  static int frameCount();
  static bool inFixedTimeStep();
};

}  // namespace eng
