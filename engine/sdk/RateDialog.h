#pragma once
#include <functional>

namespace eng::sdk {

// Stand-in for the device's native rating dialog, which on Android is the
// static method "ShowRate" of the class "com.aar.rate.RateUtils". Calls are
// counted; the desktop front end may set a hook that shows a small dialog.
class RateDialog {
 public:
  static constexpr const char* kAndroidClass = "com.aar.rate.RateUtils";
  static constexpr const char* kAndroidMethod = "ShowRate";

  static void ShowRate();
  static void SetHook(std::function<void()> hook);
  static int ShowCount();
  static void Reset();
};

}  // namespace eng::sdk
