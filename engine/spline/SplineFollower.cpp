/*
 * Places an object on a curve by sampling it at a distance and writing the object's transform.
 * Percent and per-frame travel both end in SetDistance, which keeps the distance the sample
 * reports, so travel past an end does not build up.
 */
#include "engine/spline/SplineFollower.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/spline/Spline.h"

namespace eng {
ENG_REGISTER_COMPONENT(SplineFollower);

void SplineFollower::SetDistance(float d) {
  Spline* s = spline_.get();
  if (!s) {
    // Kept for later: Update travels on from here once a curve is set.
    distance_ = d;
    return;
  }
  result_ = s->EvaluateDistance(d);
  distance_ = result_.distance;
  Transform& t = transform();
  t.SetPosition(result_.position + result_.right * offset_.x + result_.up * offset_.y);
  t.SetRotation(result_.rotation * Euler(rotationOffset_));
}

void SplineFollower::SetPercent(double p) {
  Spline* s = spline_.get();
  if (!s) return;
  // A percent of 0.25 on a curve 8 units long becomes distance 2.
  SetDistance(static_cast<float>(std::clamp(p, 0.0, 1.0) * s->Length()));
}

void SplineFollower::Update() {
  if (!follow_ || !spline_ || followSpeed_ == 0) return;
  SetDistance(distance_ + followSpeed_ * Time::deltaTime());
}

void SplineFollower::Load(const nlohmann::json& f, LoadContext& ctx) {
  std::string path;
  if (fields::Read(f, "spline", path, &ctx)) ctx.BindComponent(path, spline_);
  fields::Read(f, "offset", offset_, &ctx);
  fields::Read(f, "rotationOffset", rotationOffset_, &ctx);
  fields::Read(f, "follow", follow_, &ctx);
  fields::Read(f, "followSpeed", followSpeed_, &ctx);
  // Only stored here; the object moves at the next SetDistance.
  fields::Read(f, "distance", distance_, &ctx);
}

}  // namespace eng
