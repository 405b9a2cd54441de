#pragma once
#include <string>

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// One named animator input. A trigger is a bool that a transition using it
// resets when it fires.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float floatValue = 0;
  int intValue = 0;
  bool boolValue = false;  // also a trigger's state
  // What Rebind() restores.
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;

  void Reset() {
    floatValue = defaultFloat;
    intValue = defaultInt;
    boolValue = defaultBool;
  }
};

}  // namespace eng
