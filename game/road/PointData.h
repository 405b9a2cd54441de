#pragma once
#include <string>

#include "engine/core/Math.h"

namespace tovrin {

// A placement on the road: world position, world Euler angles (degrees),
// forward direction and a free label. Road queries return it, items keep it,
// the camera follows it.
struct PointData {
  eng::Vec3 pos{0, 0, 0};
  eng::Vec3 euler{0, 0, 0};
  eng::Vec3 dir{0, 0, 0};
  std::string desc;

  PointData() = default;
  PointData(const eng::Vec3& _pos, const eng::Vec3& _euler, std::string _desc = "")
      : pos(_pos), euler(_euler), desc(std::move(_desc)) {}

  void SetPos(float x, float y, float z) { pos = {x, y, z}; }
  void SetEuler(float x, float y, float z) { euler = {x, y, z}; }
  void SetDir(float x, float y, float z) { dir = {x, y, z}; }
  void Reset() {
    pos = eng::vec3::Zero();
    euler = eng::vec3::Zero();
    dir = eng::vec3::Zero();
    desc.clear();
  }
};

}  // namespace tovrin
