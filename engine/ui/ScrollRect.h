#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class RectTransform;

// A scroll area: a drag moves `content` (a RectTransform, normally a child of
// the viewport) along the enabled axes; content smaller than the viewport
// counts as viewport-sized. Elastic lets it overshoot and springs back,
// Clamped keeps it inside. After a drag it glides on with decaying velocity
// when inertia is on. Moving and springing run on unscaled time in
// LateUpdate. Disabling the component stops it and lets drags through to
// whatever takes them above.
class ScrollRect : public Behaviour, public PointerHandler {
  ENG_COMPONENT(ScrollRect)
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  UIEvent<Vec2> onValueChanged;  // normalizedPosition, whenever the content moved
  UIEvent<const PointerEventData&> onBeginDrag, onDrag, onEndDrag;

  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* c);
  RectTransform* viewport() const;  // own rect unless set
  void SetViewport(RectTransform* v);
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool v) { horizontal_ = v; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  MovementType movementType() const { return movement_; }
  void SetMovementType(MovementType m) { movement_ = m; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool v) { inertia_ = v; }
  float decelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float r) { deceleration_ = r; }
  float elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }

  // 0..1 per axis: x 0 = left edge shown, 1 = right edge; y 0 = bottom, 1 = top.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 v);

  bool TakesPointerEvent(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  // Fields: "content", "viewport" (node paths), "horizontal", "vertical",
  // "movementType" ("Unrestricted" | "Elastic" | "Clamped"), "inertia",
  // "decelerationRate", "elasticity".
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  struct Bounds {
    Vec2 min{0, 0}, max{0, 0};
    Vec2 size() const { return max - min; }
  };
  bool Bind(Bounds& view, Bounds& content) const;
  Vec2 Offset(const Bounds& view, const Bounds& content, Vec2 delta) const;
  Vec2 PointerInContentParent(Vec2 screen) const;
  void MoveContent(Vec2 anchored);
  void NotifyIfMoved();

  Ref<RectTransform> content_, viewport_;
  bool horizontal_ = true, vertical_ = true;
  MovementType movement_ = MovementType::Elastic;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  float elasticity_ = 0.1f;
  Vec2 velocity_{0, 0};
  bool dragging_ = false;
  Vec2 pointerStart_{0, 0}, contentStart_{0, 0};
  Vec2 prevPosition_{0, 0};
  bool hasPrev_ = false;
};

}  // namespace eng
