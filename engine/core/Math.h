#pragma once
// Math conventions of the engine: Y up, +Z forward, +X right (left-handed),
// degrees for angles. glm does the algebra; the conventions live here.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <cmath>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

namespace vec3 {
inline Vec3 Zero() { return {0, 0, 0}; }
inline Vec3 One() { return {1, 1, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Right() { return {1, 0, 0}; }
}  // namespace vec3

inline Quat Identity() { return Quat(1, 0, 0, 0); }

// q = Ry * Rx * Rz: roll about Z, then pitch about X, then yaw about Y (fixed axes).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Angles of a rotation in the same order, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
// +Z along forward, right = up x forward, up re-orthogonalised.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat AngleAxis(float degrees, const Vec3& axis);
// Unsigned angle between two vectors in degrees (0..180).
float Angle(const Vec3& a, const Vec3& b);
Vec3 Normalized(const Vec3& v);  // zero for (near) zero vectors
float Repeat(float t, float length);
float Lerp(float a, float b, float t);  // t clamped to [0,1]
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
bool Approximately(float a, float b);

// Critically damped spring step toward a target with a carried velocity; no speed limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
// Vector form: the scalar step per component, overshoot tested on the whole vector.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // An empty rect (a button scaled to nothing) contains no point, not even its corner.
  bool Contains(Vec2 p) const {
    return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

}  // namespace eng
