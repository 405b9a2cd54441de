/*
 * Keeps a time-ordered list of world positions for a trail, dropping old points at the front and
 * adding new ones at the back. LateUpdate feeds Sample the game time, and the drawing side reads
 * the points with widths and colours interpolated between start and end.
 */
#include "engine/anim/TrailRenderer.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace eng {
ENG_REGISTER_COMPONENT(TrailRenderer);

std::vector<Vec3> TrailRenderer::positions() const {
  std::vector<Vec3> out;
  out.reserve(points_.size());
  for (auto& p : points_) out.push_back(p.position);
  return out;
}

Color TrailRenderer::ColorAt(float u) const {
  return {Lerp(startColor_.r, endColor_.r, u), Lerp(startColor_.g, endColor_.g, u),
          Lerp(startColor_.b, endColor_.b, u), Lerp(startColor_.a, endColor_.a, u)};
}

void TrailRenderer::Sample(double now) {
  // Points are stored in time order, so the first live one ends the expired run. With time_ 5 and
  // now 12, points stamped 7 or earlier go.
  auto expired = std::find_if(points_.begin(), points_.end(), [&](const TrailPoint& p) { return now - p.time < time_; });
  points_.erase(points_.begin(), expired);
  if (!emitting_ || !owner_) return;
  Vec3 p = transform().position();
  if (points_.empty() || glm::length(p - points_.back().position) >= minVertexDistance_) points_.push_back({p, now});
}

void TrailRenderer::LateUpdate() { Sample(Time::time()); }

void TrailRenderer::Load(const nlohmann::json& f, LoadContext& ctx) {
  bool en = enabled();
  if (fields::Read(f, "enabled", en, &ctx)) SetEnabled(en);
  // Both values go through their setters, which raise negatives to 0.
  float v;
  if (fields::Read(f, "time", v, &ctx)) SetTime(v);
  if (fields::Read(f, "minVertexDistance", v, &ctx)) SetMinVertexDistance(v);
  fields::Read(f, "startWidth", startWidth_, &ctx);
  fields::Read(f, "endWidth", endWidth_, &ctx);
  fields::Read(f, "startColor", startColor_, &ctx);
  fields::Read(f, "endColor", endColor_, &ctx);
  fields::Read(f, "emitting", emitting_, &ctx);
}

}  // namespace eng
