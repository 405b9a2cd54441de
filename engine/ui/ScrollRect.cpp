/*
 * Moves a content rect behind a viewport by dragging, gliding and springing back. Bind measures
 * both in the viewport's local space, and Offset tells how far the content must shift to cover the
 * view again; dragging and LateUpdate both build on that pair. Drag events place the content
 * directly, while LateUpdate derives the velocity from the resulting motion, which then drives the
 * glide after release. Change notifications are sent at the end of LateUpdate, so several moves in
 * one frame produce a single event.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {
ENG_REGISTER_COMPONENT(ScrollRect);

namespace {
// How far an elastic overshoot of `over` actually shows.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // Grows ever more slowly and stays below viewSize: an overshoot of 100 in a 200 view shows as
  // about 43. The sign follows `over`.
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
}  // namespace

void ScrollRect::SetContent(RectTransform* c) { content_ = Ref<RectTransform>(c); }

RectTransform* ScrollRect::viewport() const {
  if (auto* v = viewport_.get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* v) { viewport_ = Ref<RectTransform>(v); }

void ScrollRect::Awake() { RectTransform::Ensure(gameObject()); }

bool ScrollRect::Bind(Bounds& view, Bounds& content) const {
  RectTransform* vp = viewport();
  RectTransform* c = content_.get();
  if (!vp || !c) return false;
  Rect vr = vp->rect();
  view.min = {vr.x, vr.y};
  view.max = {vr.x + vr.width, vr.y + vr.height};
  content.min = Vec2(1e30f);
  content.max = Vec2(-1e30f);
  // Going through world corners takes in any scale or rotation between content and viewport; the
  // result is the bounding box in viewport space.
  for (auto& w : c->GetWorldCorners()) {
    Vec2 p(vp->transform().InverseTransformPoint(w));
    content.min = glm::min(content.min, p);
    content.max = glm::max(content.max, p);
  }
  // Content smaller than the view behaves as view-sized, grown about its pivot.
  Vec2 excess = view.size() - content.size();
  Vec2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a)
    if (excess[a] > 0) {
      // For a 60-high content in a 100-high view with pivot y 1, min drops by 40 and max stays, so
      // the content keeps hanging from its top.
      content.min[a] -= excess[a] * pivot[a];
      content.max[a] += excess[a] * (1 - pivot[a]);
    }
  return true;
}

Vec2 ScrollRect::Offset(const Bounds& view, const Bounds& content, Vec2 delta) const {
  Vec2 off{0, 0};
  if (movement_ == MovementType::Unrestricted) return off;
  bool axis[2] = {horizontal_, vertical_};
  for (int a = 0; a < 2; ++a) {
    if (!axis[a]) continue;
    // View 0..100, content -50..150, delta 70: the low edge would land at 20, leaving a gap, so
    // the correction is -20.
    float lo = content.min[a] + delta[a], hi = content.max[a] + delta[a];
    if (lo > view.min[a]) off[a] = view.min[a] - lo;
    else if (hi < view.max[a]) off[a] = view.max[a] - hi;
  }
  return off;
}

Vec2 ScrollRect::PointerInContentParent(Vec2 screen) const {
  Vec3 w = Canvas::ScreenToWorld(screen);
  // Measured in the parent's space because the content's own space moves along with the drag.
  Transform* p = content_ ? content_->transform().parent() : nullptr;
  return Vec2(p ? p->InverseTransformPoint(w) : w);
}

void ScrollRect::MoveContent(Vec2 pos) {
  RectTransform* c = content_.get();
  if (!c) return;
  Vec2 cur = c->anchoredPosition();
  // A locked axis keeps its present position, whatever the caller worked out for it.
  if (!horizontal_) pos.x = cur.x;
  if (!vertical_) pos.y = cur.y;
  if (pos != cur) c->SetAnchoredPosition(pos);
}

Vec2 ScrollRect::normalizedPosition() const {
  Bounds view, content;
  if (!Bind(view, content)) return {0, 0};
  Vec2 out{0, 0};
  for (int a = 0; a < 2; ++a) {
    float hidden = content.size()[a] - view.size()[a];
    // Content of 300 in a view of 100 hides 200; with its low edge 50 below the view's this gives
    // 0.25. An axis with nothing hidden reports 0.
    out[a] = hidden > 1e-4f ? (view.min[a] - content.min[a]) / hidden : 0.0f;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 v) {
  Bounds view, content;
  if (!Bind(view, content)) return;
  Vec2 pos = content_->anchoredPosition();
  for (int a = 0; a < 2; ++a) {
    float hidden = content.size()[a] - view.size()[a];
    // The inverse of normalizedPosition: finds where the content's low edge should be and moves by
    // the difference. Differences up to 0.01 are dropped.
    float delta = (view.min[a] - v[a] * hidden) - content.min[a];
    if (std::abs(delta) > 0.01f) pos[a] += delta;
  }
  content_->SetAnchoredPosition(pos);
}

bool ScrollRect::TakesPointerEvent(PointerEventType type) const {
  // Without content the drag is declined, so it can go to an object further up.
  return content_ && (type == PointerEventType::BeginDrag || type == PointerEventType::Drag ||
                      type == PointerEventType::EndDrag);
}

void ScrollRect::OnPointerEvent(PointerEventType type, PointerEventData& data) {
  RectTransform* c = content_.get();
  if (!c) return;
  switch (type) {
    case PointerEventType::BeginDrag:
      StopMovement();
      pointerStart_ = PointerInContentParent(data.position);
      contentStart_ = c->anchoredPosition();
      dragging_ = true;
      onBeginDrag.Invoke(data);
      break;
    case PointerEventType::Drag: {
      if (!dragging_) return;
      // Worked out from the positions at the start of the drag rather than step by step, so
      // clamping on the way leaves no lasting gap between pointer and content.
      Vec2 pos = contentStart_ + (PointerInContentParent(data.position) - pointerStart_);
      Bounds view, content;
      if (Bind(view, content)) {
        Vec2 off = Offset(view, content, pos - c->anchoredPosition());
        // First brings the content fully back, then elastic movement returns the softened part:
        // with a 200 view and an offset of -100, the content ends about 43 past the edge.
        pos += off;
        if (movement_ == MovementType::Elastic)
          for (int a = 0; a < 2; ++a)
            if (off[a] != 0) pos[a] -= RubberDelta(off[a], view.size()[a]);
      }
      MoveContent(pos);
      onDrag.Invoke(data);
      break;
    }
    case PointerEventType::EndDrag:
      if (!dragging_) return;
      dragging_ = false;
      onEndDrag.Invoke(data);
      break;
    default: break;
  }
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Bounds view, content;
  if (!Bind(view, content)) return;
  Vec2 offset = Offset(view, content, {0, 0});
  if (!dragging_ && dt > 0 && (offset != Vec2(0) || velocity_ != Vec2(0))) {
    Vec2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movement_ == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        // SmoothDamp updates `speed`, which is carried to the next frame; speeds under 1 are cut
        // to 0 so that the motion comes to rest.
        pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity_, dt);
        velocity_[a] = std::abs(speed) < 1 ? 0 : speed;
      } else if (inertia_) {
        // The rate is the share of velocity left after one second, whatever the frame rate: at
        // 0.135, 1000 falls to 135.
        velocity_[a] *= std::pow(deceleration_, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    // The bounds were measured before this step, so the delta passed is the distance from the
    // content's still unchanged position.
    if (movement_ == MovementType::Clamped) pos += Offset(view, content, pos - c->anchoredPosition());
    MoveContent(pos);
  }
  // Must run before NotifyIfMoved, which overwrites prevPosition_. The blend smooths uneven
  // pointer motion: a 0.02 s frame takes 20% of the new speed, and frames of 0.1 s or more take
  // all of it.
  if (dragging_ && inertia_ && dt > 0 && hasPrev_) {
    Vec2 now = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10);
  }
  NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
  Vec2 pos = content_->anchoredPosition();
  // The first call only records the position, as there is nothing to compare it with.
  bool moved = hasPrev_ && pos != prevPosition_;
  prevPosition_ = pos;
  hasPrev_ = true;
  if (moved) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnDisable() {
  // Later Drag and EndDrag events of the same press are then ignored until a new BeginDrag.
  dragging_ = false;
  StopMovement();
}

void ScrollRect::Load(const nlohmann::json& j, LoadContext& ctx) {
  std::string path;
  if (fields::Read(j, "content", path, &ctx)) ctx.BindComponent<RectTransform>(path, content_);
  if (fields::Read(j, "viewport", path, &ctx)) ctx.BindComponent<RectTransform>(path, viewport_);
  fields::Read(j, "horizontal", horizontal_, &ctx);
  fields::Read(j, "vertical", vertical_, &ctx);
  std::string m;
  if (fields::Read(j, "movementType", m, &ctx)) {
    if (m == "Unrestricted") movement_ = MovementType::Unrestricted;
    else if (m == "Elastic") movement_ = MovementType::Elastic;
    else if (m == "Clamped") movement_ = MovementType::Clamped;
    else ctx.Warn("unknown movement type \"" + m + "\"");
  }
  fields::Read(j, "inertia", inertia_, &ctx);
  fields::Read(j, "decelerationRate", deceleration_, &ctx);
  fields::Read(j, "elasticity", elasticity_, &ctx);
}

}  // namespace eng
