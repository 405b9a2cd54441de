#include "engine/core/Math.h"

#include <algorithm>

namespace eng {

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat Euler(const Vec3& d) {
  // AngleAxis with its normalising left out: the axes are unit already, and
  // normalising gives them back to the bit. The result is the same for every
  // input but NaNs, whose sign may come out otherwise.
  return glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0)) * glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0)) *
         glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 EulerAngles(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row]. With M = Ry Rx Rz:
  // M(1,2) = -sin x, M(0,2) = sin y cos x, M(2,2) = cos y cos x,
  // M(1,0) = cos x sin z, M(1,1) = cos x cos z.
  float m12 = m[2][1];
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into yaw.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Identity();
  Vec3 z = forward / len;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Forward parallel to the hint: pick any right that is perpendicular.
    x = glm::cross(std::abs(z.y) < 0.999f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), z);
  }
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);  // columns
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Vec3& a, const Vec3& b) {
  float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (d < 1e-15f) return 0;
  float c = std::clamp(glm::dot(a, b) / d, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

Vec3 Normalized(const Vec3& v) {
  float l = glm::length(v);
  return l > 1e-5f ? v / l : Vec3(0);
}

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
bool Approximately(float a, float b) {
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1920929e-7f * 8);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float c = current - target;
  float t = (velocity + omega * c) * dt;
  velocity = (velocity - omega * t) * e;
  float out = target + (c + t) * e;
  if ((target > current && out > target) || (target < current && out < target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 c = current - target;
  Vec3 t = (velocity + omega * c) * dt;
  velocity = (velocity - omega * t) * e;
  Vec3 out = target + (c + t) * e;
  if (glm::dot(target - current, out - target) > 0.0f) {
    out = target;
    velocity = Vec3(0);
  }
  return out;
}

}  // namespace eng
