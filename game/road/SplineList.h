#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/spline/Spline.h"

namespace tovrin {

// A chain of curves in road order (the pieces of a road, or one piece alone).
// Weak references: a curve whose object is gone counts as missing.
using SplineList = std::vector<eng::Ref<eng::Spline>>;

}  // namespace tovrin
