#pragma once
#include <functional>
#include <vector>

namespace eng::sdk {

enum class HapticKind { Light, Medium, Heavy, Failure, Vibrate };

// Stand-in for the haptics plug-in and the device's plain vibration. Every
// call that reaches the device is recorded; the desktop front end may set a
// hook to rumble a gamepad.
class Haptics {
 public:
  // fallbackToVibrate: on a device without haptics, vibrate plainly instead
  // of doing nothing.
  static void LightImpact(bool fallbackToVibrate = false);
  static void MediumImpact(bool fallbackToVibrate = false);
  static void HeavyImpact(bool fallbackToVibrate = false);
  static void Failure(bool fallbackToVibrate = false);
  static void Vibrate();

  // Whether the device has haptics (true unless a test says otherwise).
  static void SetSupported(bool supported);
  static void SetHook(std::function<void(HapticKind)> hook);

  static const std::vector<HapticKind>& Recorded();
  static void ClearRecorded();
  static void Reset();
};

}  // namespace eng::sdk
