/*
 * Wraps the engine's random ranges and adds small geometry and colour helpers.
 */
#include "game/app/ToolMgr.h"

#include <cmath>

#include "engine/assets/Prefab.h"
#include "engine/core/Random.h"

namespace tovrin {

// The engine leaves out the upper bound, hence the + 1: (1, 3) asks for Range(1, 4) and can return
// 3.
int ToolMgr::RangeWithMax(int min, int max) { return eng::Random::Range(min, max + 1); }
int ToolMgr::Range(int min, int max) { return eng::Random::Range(min, max); }

eng::Vec3 ToolMgr::GetRotPos(eng::Vec3 pos1, eng::Vec3 c, float angle, bool yAxis) const {
  float a = angle * 0.017453292f;
  eng::Vec3 d = pos1 - c;
  float ca = std::cos(a), sa = std::sin(a);
  // With c at the origin, (1, 0, 0) turned by 90 degrees lands on (0, 0, 1), so a positive angle
  // goes from x towards z.
  if (yAxis) return {c.x + d.x * ca - d.z * sa, c.y, c.z + d.z * ca + d.x * sa};
  return {c.x + d.x * ca - d.y * sa, c.y + d.y * ca + d.x * sa, c.z};
}

float ToolMgr::SignedAngleBetween(eng::Vec3 a, eng::Vec3 b, eng::Vec3 n) {
  float u = eng::Angle(a, b);
  float s = glm::dot(n, glm::cross(a, b)) >= 0 ? 1.0f : -1.0f;
  float r = u * s;
  // A right angle on the far side of n is -90 and becomes 270; equal directions give 0 and become
  // 360.
  return r <= 0 ? r + 360.0f : r;
}

eng::Color ToolMgr::HtmlToColor(const std::string& str) {
  eng::Color c;
  if (!eng::fields::ToColor(nlohmann::json("#" + str), c)) return eng::Color{};
  return c;
}

}  // namespace tovrin
