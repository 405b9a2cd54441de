/*
 * Gives the outcomes of a dependency check and their names as text, where an unlisted value counts
 * as "UnavailableOther".
 */
#pragma once

namespace eng::sdk {

// Result of the app platform's dependency check; Available is the first value.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

inline const char* DependencyStatusName(DependencyStatus s) {
  // With no default label, a compiler can warn when a new enumerator has no case.
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the list: 8 cast to the enum matches none of the cases, 0 to
  // 7.
  return "UnavailableOther";
}

}  // namespace eng::sdk
