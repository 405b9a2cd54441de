#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace eng {

// Named layers (0..31). Raycasts and contacts filter on layer masks.
class Layers {
 public:
  static constexpr int Default = 0;
  static constexpr int UI = 5;
  static constexpr int Ray = 8;
  static constexpr int RayAndTrigger = 9;
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static uint32_t Mask(std::initializer_list<const char*> names);
};

}  // namespace eng
