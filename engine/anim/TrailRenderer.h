#pragma once
#include <vector>

#include "engine/anim/TrailPoint.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Leaves a ribbon behind its object: after every frame's updates it records
// the object's world position when it has moved at least minVertexDistance
// from the last recorded point, and forgets points older than time()
// seconds of game time. Not emitting, points are no longer recorded but the
// old ones still fade out; disabled (or on an inactive object), nothing
// changes. The renderer draws points() from the oldest to the newest, with
// WidthAt/ColorAt going from start (newest, u = 0) to end (oldest, u = 1).
//
// Template fields: "time", "minVertexDistance", "startWidth", "endWidth",
// "startColor", "endColor", "emitting", "enabled".
class TrailRenderer : public Behaviour {
  ENG_COMPONENT(TrailRenderer)
 public:
  float time() const { return time_; }
  void SetTime(float t) { time_ = t < 0 ? 0 : t; }
  float minVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float d) { minVertexDistance_ = d < 0 ? 0 : d; }
  float startWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  const Color& startColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  const Color& endColor() const { return endColor_; }
  void SetEndColor(const Color& c) { endColor_ = c; }
  bool emitting() const { return emitting_; }
  void SetEmitting(bool v) { emitting_ = v; }

  // Forgets every point; the trail starts again from where the object is.
  void Clear() { points_.clear(); }
  // Oldest first.
  const std::vector<TrailPoint>& points() const { return points_; }
  std::vector<Vec3> positions() const;
  int positionCount() const { return static_cast<int>(points_.size()); }
  float WidthAt(float u) const { return Lerp(startWidth_, endWidth_, u); }
  Color ColorAt(float u) const;

  // Ages the points to game time `now` and records the object's position.
  void Sample(double now);

  void LateUpdate() override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  float time_ = 5;
  float minVertexDistance_ = 0.1f;
  float startWidth_ = 1, endWidth_ = 0;
  Color startColor_, endColor_;
  bool emitting_ = true;
  std::vector<TrailPoint> points_;
};

}  // namespace eng
