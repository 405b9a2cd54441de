/*
 * Keeps a node's anchor-based settings and its Transform's localPosition in agreement, in both
 * directions. Reconcile turns an outside move of the Transform into anchoredPosition_, and Write
 * turns the settings into localPosition; written_ holds the last agreed value and tells the two
 * cases apart. Setters therefore reconcile first and write afterwards, over the whole rect subtree
 * when size, anchors or pivot change. rect() is cached against counters shared by the whole scene.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/SceneChanges.h"
#include "engine/ui/Canvas.h"

namespace eng {
ENG_REGISTER_COMPONENT(RectTransform);

namespace {
Vec2 Mix(Vec2 a, Vec2 b, Vec2 t) { return a + (b - a) * t; }
}  // namespace

RectTransform& RectTransform::Ensure(GameObject& go) {
  if (auto* r = go.GetComponent<RectTransform>()) return *r;
  return *go.AddComponent<RectTransform>();
}

Canvas* RectTransform::RootCanvas() const {
  const uint64_t now = SceneChanges::structure();
  // A null result is cached as well, so rootKnown_ is needed to tell "not a root canvas" from "not
  // looked up yet".
  if (!rootKnown_ || rootStamp_ != now) {
    auto* c = gameObject().GetComponent<Canvas>();
    rootCanvas_ = Ref<Canvas>(c && c->isRootCanvas() ? c : nullptr);
    rootStamp_ = now;
    rootKnown_ = true;
  }
  return rootCanvas_.get();
}

bool RectTransform::IsRootCanvas() const { return RootCanvas() != nullptr; }

void RectTransform::Awake() { transform().SetWatched(true); }

Rect RectTransform::ParentRect() const {
  Transform* p = transform().parent();
  // With no parent rect the result is all zero: anchors then add nothing, and the size is
  // sizeDelta alone.
  if (!p) return {};
  auto* pr = p->gameObject().GetComponent<RectTransform>();
  return pr ? pr->rect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& parent) const {
  if (Canvas* root = RootCanvas()) {
    Vec2 s = root->size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  // Stretched anchors (0 to 1) in a 200-wide parent with sizeDelta -20 give a width of 180; a
  // pivot of 0.5 puts the left edge at -90.
  Vec2 size = (anchorMax_ - anchorMin_) * Vec2(parent.width, parent.height) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  if (IsRootCanvas()) return RectIn(Rect{});
  // A rect follows from its settings and those of the rects above it, the
  // tree's shape and the screen: any change of those moves one of the counters.
  const uint64_t shapes = shapes_, structure = SceneChanges::structure();
  const Vec2 screen(static_cast<float>(Input::ScreenWidth()), static_cast<float>(Input::ScreenHeight()));
  // shapes_ is static, so one changed rect makes every cached rect stale. A recomputation climbs
  // through ParentRect until it meets an ancestor whose cache still holds.
  if (rectKnown_ && rectShapes_ == shapes && rectStructure_ == structure && rectScreen_ == screen) return rect_;
  rect_ = RectIn(ParentRect());
  rectShapes_ = shapes;
  rectStructure_ = structure;
  rectScreen_ = screen;
  rectKnown_ = true;
  return rect_;
}

void RectTransform::Reconcile(const Rect& parent) const {
  if (IsRootCanvas()) return;
  Vec2 local(transform().localPosition());
  // Equality with written_ means nobody has moved the Transform since the last write or adoption,
  // so anchoredPosition_ stands.
  if (synced_ && local == written_) return;
  Vec2 pmin(parent.x, parent.y), psize(parent.width, parent.height);
  // For a centred 200x100 parent, anchors at (0, 1) give the reference (-100, 50); a localPosition
  // of (-60, 40) is then adopted as (40, -10).
  Vec2 ref = pmin + psize * Mix(anchorMin_, anchorMax_, pivot_);
  anchoredPosition_ = local - ref;
  written_ = local;
  synced_ = true;
  transform().NoteWatchedChange();
}

void RectTransform::Write(const Rect& parent) {
  if (IsRootCanvas()) return;
  Vec2 pmin(parent.x, parent.y), psize(parent.width, parent.height);
  Vec2 local = pmin + psize * Mix(anchorMin_, anchorMax_, pivot_) + anchoredPosition_;
  Transform& t = transform();
  t.SetWatched(true);
  Vec3 p = t.localPosition();
  // Only x and y belong to the rect; z is carried over from the Transform.
  if (p.x != local.x || p.y != local.y) t.SetLocalPosition({local.x, local.y, p.z});
  if (!synced_ || std::memcmp(&written_, &local, sizeof local) != 0) t.NoteWatchedChange();
  written_ = local;
  synced_ = true;
}

template <class F>
void RectTransform::ForEachRectChild(const RectTransform& rt, F&& f) {
  Transform& t = rt.transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (auto* c = t.GetChild(i)->gameObject().GetComponent<RectTransform>()) f(*c);
}

void RectTransform::ReconcileTree(const RectTransform& rt, const Rect& parent) {
  rt.Reconcile(parent);
  // The children's parent rect comes straight from the settings and is handed down, without the
  // cache. The descent ends at a child with no RectTransform, since rects below it have a zero
  // parent rect and don't depend on this one.
  Rect mine = rt.RectIn(parent);
  ForEachRectChild(rt, [&](RectTransform& c) { ReconcileTree(c, mine); });
}

void RectTransform::WriteTree(RectTransform& rt, const Rect& parent) {
  rt.Write(parent);
  Rect mine = rt.RectIn(parent);
  ForEachRectChild(rt, [&](RectTransform& c) { WriteTree(c, mine); });
}

// Size, anchors and pivot move the children too; moves made through their
// Transforms are adopted against the old rects first.
template <class F>
void RectTransform::Change(F&& f) {
  // The parent's rect doesn't depend on this node's settings, so one reading serves both before
  // and after the change.
  Rect parent = ParentRect();
  ReconcileTree(*this, parent);
  f();
  ++shapes_;
  transform().NoteWatchedChange();
  WriteTree(*this, parent);
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Change([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
  Change([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Change([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(Vec2 v) {
  Change([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
  Change([&] { sizeDelta_ = v; });
}

Vec2 RectTransform::anchoredPosition() const {
  Reconcile(ParentRect());
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Rect parent = ParentRect();
  Reconcile(parent);
  anchoredPosition_ = v;
  // shapes_ stays as it is: rects are relative to their own pivot, so moving a node changes
  // neither its rect nor its children's.
  transform().NoteWatchedChange();
  Write(parent);
}

void RectTransform::SetPlacement(Vec2 aMin, Vec2 aMax, Vec2 size, Vec2 pos) {
  // Layout groups place the same children again and again, and this spares the subtree walk when
  // nothing differs. The localPosition test matters: a child moved through its Transform must take
  // the full path to be put back.
  if (synced_ && aMin == anchorMin_ && aMax == anchorMax_ && size == sizeDelta_ && pos == anchoredPosition_ &&
      Vec2(transform().localPosition()) == written_) {
    Write(ParentRect());  // the parent may have changed size
    return;
  }
  Change([&] {
    anchorMin_ = aMin;
    anchorMax_ = aMax;
    sizeDelta_ = size;
    // Has to be set inside the change, because the reconciling before it may overwrite
    // anchoredPosition_.
    anchoredPosition_ = pos;
  });
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::ScreenRect() const {
  auto c = GetWorldCorners();
  // Starting at opposite extremes lets the first corner replace both bounds.
  Vec2 lo(1e30f), hi(-1e30f);
  for (auto& w : c) {
    Vec2 s = Canvas::WorldToScreen(w);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::Load(const nlohmann::json& j, LoadContext& ctx) {
  fields::Read(j, "anchorMin", anchorMin_, &ctx);
  fields::Read(j, "anchorMax", anchorMax_, &ctx);
  fields::Read(j, "pivot", pivot_, &ctx);
  fields::Read(j, "sizeDelta", sizeDelta_, &ctx);
  // The fields above were assigned directly rather than through Change, so the cached rects are
  // invalidated here, once for all of them.
  ++shapes_;
  transform().NoteWatchedChange();
  Vec2 pos;
  // Comes last because the write to localPosition uses the anchors and pivot just read. If the
  // field is absent, a node not yet synced later takes its anchoredPosition from the Transform.
  if (fields::Read(j, "anchoredPosition", pos, &ctx)) SetAnchoredPosition(pos);
}

}  // namespace eng
