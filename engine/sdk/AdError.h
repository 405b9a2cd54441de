#pragma once
#include <string>

namespace eng::sdk {

// What the mediation network reports with a failed load or show.
struct AdError {
  int code = 0;
  std::string description;
  std::string ToString() const { return std::to_string(code) + " : " + description; }
};

}  // namespace eng::sdk
