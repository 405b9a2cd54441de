#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

// Queries against the current world's colliders. Rays hit triggers too;
// a layer mask has bit n set for layer n (see Layers::Mask).
class Physics {
 public:
  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
  static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // The closest hit within maxDistance along direction (any length but zero).
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                      uint32_t layerMask = DefaultRaycastLayers);
  // Every collider on the ray, once each, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance = Infinity,
                                            uint32_t layerMask = DefaultRaycastLayers);
};

}  // namespace eng
