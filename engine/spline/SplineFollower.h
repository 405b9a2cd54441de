#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/spline/SplineSample.h"

namespace eng {

class Spline;

// Puts its object on a Spline at a travelled distance: position
// sample.position + offset (x along the curve's right, y along its up),
// rotation sample.rotation * Euler(rotationOffset). With follow on it also
// travels by itself at followSpeed units per second (stopping at the ends).
// Template fields: "spline" (path of the node carrying the curve), "offset"
// [x, y], "rotationOffset" [x, y, z], "follow", "followSpeed", "distance".
class SplineFollower : public Behaviour {
  ENG_COMPONENT(SplineFollower)
 public:
  Spline* spline() const { return spline_.get(); }
  void SetSpline(Spline* s) { spline_ = Ref<Spline>(s); }

  // Clamped to the curve; moves the object at once (nothing happens
  // without a curve).
  void SetDistance(float distance);
  void SetPercent(double percent);
  float distance() const { return distance_; }
  double percent() const { return result_.percent; }
  // The curve sample of the last placement.
  const SplineSample& result() const { return result_; }

  const Vec2& offset() const { return offset_; }
  void SetOffset(const Vec2& o) { offset_ = o; }
  const Vec3& rotationOffset() const { return rotationOffset_; }
  void SetRotationOffset(const Vec3& euler) { rotationOffset_ = euler; }
  bool follow() const { return follow_; }
  void SetFollow(bool on) { follow_ = on; }
  float followSpeed() const { return followSpeed_; }
  void SetFollowSpeed(float s) { followSpeed_ = s; }

  void Update() override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  Ref<Spline> spline_;
  float distance_ = 0;
  SplineSample result_;
  Vec2 offset_{0, 0};
  Vec3 rotationOffset_{0, 0, 0};
  bool follow_ = false;
  float followSpeed_ = 1.0f;
};

}  // namespace eng
