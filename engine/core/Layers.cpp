/*
 * Maps layer names to their index in a fixed table of 32 and back, and builds bit masks from names
 * by way of the same lookup.
 */
#include "engine/core/Layers.h"

#include <array>

namespace eng {
namespace {
const std::array<const char*, 32>& Names() {
  static const std::array<const char*, 32> n = {
      "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Ray", "RayAndTrigger", "Player",
      "Item", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
  return n;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (name == Names()[i]) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return Names()[layer];
}

uint32_t Layers::Mask(std::initializer_list<const char*> names) {
  uint32_t m = 0;
  for (auto* n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit. "UI" (5) and "Ray" (8) together give 32 + 256 = 288.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

}  // namespace eng
