/*
 * Runs an incremental layout pass over the root canvases, then turns the pointer state into events
 * on game objects. The layout compares change counters with the stamps left on each node by its
 * last visit, and descends only where they differ or where the parent rect came out different.
 * Pointer handling is a small state machine: Press picks the press and drag targets, Move may turn
 * the press into a drag, and Release ends both. The targets are held as Refs, because handlers may
 * destroy objects between one event and the next.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Input.h"
#include "engine/core/SceneChanges.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"

namespace eng {

UISystem& UISystem::Of(World& w) {
  auto& s = w.GetSystem<UISystem>();
  s.world_ = &w;
  return s;
}

World& UISystem::world() { return world_ ? *world_ : World::Get(); }

// Layout comes first so that hits are tested against this frame's rects. A press and a release in
// the same frame are both handled, in that order; Press sets lastPos_, so no Move comes between
// them.
void UISystem::BeforeUpdate(float) {
  UpdateLayout();
  Vec2 pos = Input::PointerPosition();
  if (Input::GetPointerDown()) Press(pos);
  if (pressed_ && pos != lastPos_) Move(pos);
  if (Input::GetPointerUp() && pressed_) Release(pos);
}

// ---- layout ----

namespace {
// Compares bytes, so a NaN rect still matches itself, while 0 against -0 only costs another visit.
bool SameRect(const Rect& a, const Rect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// Lays out one rect node and then its children. The node's own part can be skipped while the walk
// still goes down to reach a change deeper in the tree.
void UISystem::LayoutTree(RectTransform& rt, const Rect& parent, uint64_t now, Visit how) {
  GameObject& go = rt.gameObject();
  if (!go.activeInHierarchy() || go.IsDestroyRequested()) return;
  Transform& t = go.transform();
  if (how == Visit::Check && rt.laidKnown_ && t.watchedChangeBelow() <= t.visitStamp() &&
      SameRect(rt.laidParent_, parent))
    return;
  t.SetVisitStamp(now);
  // Only something below changed: when this node's transform, every rect's
  // settings and the scene's structure stand as at its last visit, against
  // the same parent rect and with no layout group here, its own part would
  // adopt nothing, write what it wrote and give the rect it gave.
  const bool standsItself = how == Visit::Check && rt.laidKnown_ && SameRect(rt.laidParent_, parent) &&
                            !rt.laidGroups_ && rt.laidShapes_ == RectTransform::shapes_ &&
                            rt.laidStructure_ == SceneChanges::structure() && t.version() <= rt.laidVersion_;
  if (!standsItself) {
    rt.laidParent_ = parent;
    rt.laidKnown_ = true;
    rt.Reconcile(parent);
    bool groups = false;
    for (auto* g : go.GetComponents<LayoutGroup>()) {
      groups = true;
      if (g->isActiveAndEnabled()) g->Layout();
    }
    // The rect and the counters below are recorded after the node's own writes, so those writes do
    // not look like new changes to it in the next pass.
    rt.Write(parent);
    rt.laidRect_ = rt.RectIn(parent);
    rt.laidGroups_ = groups;
    rt.laidShapes_ = RectTransform::shapes_;
    rt.laidStructure_ = SceneChanges::structure();
    rt.laidVersion_ = Transform::changeCount();
  }
  // Either just computed or remembered from an earlier visit; the children are laid against it in
  // both cases.
  const Rect mine = rt.laidRect_;
  // Node does not spread: it forces this node alone, and the children go back to being checked.
  // Only All is handed down.
  const Visit below = how == Visit::All ? Visit::All : Visit::Check;
  for (int i = 0; i < t.childCount(); ++i) LayoutNode(t.GetChild(i)->gameObject(), mine, now, below);
}

// A plain node (a model, a holder) in between: rect children below it see an empty parent rect.
void UISystem::LayoutNode(GameObject& go, const Rect& parent, uint64_t now, Visit how) {
  if (auto* rt = go.GetComponent<RectTransform>()) {
    LayoutTree(*rt, parent, now, how);
    return;
  }
  if (!go.activeInHierarchy()) return;
  Transform& t = go.transform();
  // There is no parent rect to compare here, since rect children get an empty one whatever was
  // passed in. A stamp of 0 never allows the skip.
  if (how == Visit::Check && t.visitStamp() != 0 && t.watchedChangeBelow() <= t.visitStamp()) return;
  t.SetVisitStamp(now);
  for (int i = 0; i < t.childCount(); ++i) LayoutNode(t.GetChild(i)->gameObject(), Rect{}, now, how);
}

// Registering again changes nothing, so a canvas keeps its first position, which decides ties in
// draw order.
void UISystem::Register(Canvas* c) {
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
}

// Destroyed canvases are removed for good; inactive ones stay registered and are merely left out
// of the result.
std::vector<Canvas*> UISystem::Canvases() {
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r || r->IsDestroyRequested(); });
  std::vector<Canvas*> out;
  for (auto& r : canvases_)
    if (r->gameObject().activeInHierarchy()) out.push_back(r.get());
  return out;
}

void UISystem::UpdateLayout() {
  const Vec2 screen(static_cast<float>(Input::ScreenWidth()), static_cast<float>(Input::ScreenHeight()));
  // Changes from here on count after this pass: their nodes are visited next time.
  const uint64_t now = SceneChanges::watched();
  const bool all = !laidOut_.valid || laidOut_.everywhere != SceneChanges::everywhere();
  const bool resized = laidOut_.screen != screen;
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r || r->IsDestroyRequested(); });
  auto& roots = rootsNow_;  // written over in place: most passes list the same roots
  size_t count = 0;
  // The canvases as the pass began, as Canvases() would list them.
  const size_t n = canvases_.size();
  // Indexed up to a fixed count, because a canvas registered during the pass may make the vector
  // reallocate. Such a canvas waits for the next pass.
  for (size_t i = 0; i < n; ++i) {
    Canvas* c = canvases_[i].get();
    if (!c || !c->gameObject().activeInHierarchy() || !c->isRootCanvas()) continue;
    if (count == roots.size()) roots.push_back(canvases_[i]);
    else roots[count] = canvases_[i];
    ++count;
    // laidOut_.roots still holds the previous pass's list here; it is replaced only by the swap at
    // the end.
    const bool known = std::find(laidOut_.roots.begin(), laidOut_.roots.end(), c) != laidOut_.roots.end();
    Transform& t = c->transform();
    const Transform* p = t.parent();
    const bool stands = !all && !resized && known && t.visitStamp() != 0 && t.watchedChangeBelow() <= t.visitStamp() &&
                        !(p && p->ChangedSince(c->placedAt_));
    if (stands) continue;
    auto& rt = RectTransform::Ensure(c->gameObject());
    // Placing the root again would set what it set last time: only something below it changed.
    const Vec2 zero{0, 0};
    const bool placed = !all && !resized && known && c->placedShapes_ == RectTransform::shapes_ &&
                        t.version() <= c->placedDone_ && !(p && p->ChangedSince(c->placedAt_)) &&
                        std::memcmp(&rt.anchoredPosition_, &zero, sizeof zero) == 0;
    if (!placed) {
      // Taken before placing, to detect later changes to the parent. placedDone_ is taken
      // afterwards, so that the root's own placement does not count as a change to it.
      c->placedAt_ = Transform::changeCount();
      c->PlaceRoot();
      c->placedDone_ = Transform::changeCount();
      c->placedShapes_ = RectTransform::shapes_;
    }
    // A resize alone still passes Node for a known root: children are revisited where their parent
    // rect came out different.
    LayoutTree(rt, Rect{}, now, all || !known ? Visit::All : Visit::Node);
  }
  laidOut_.valid = true;
  laidOut_.everywhere = SceneChanges::everywhere();
  laidOut_.screen = screen;
  // Drops leftovers from a longer earlier list before the swap, which also hands the old list's
  // storage to the next pass.
  roots.resize(count);
  std::swap(laidOut_.roots, roots);
}

// ---- raycasts ----

std::vector<GameObject*> UISystem::Raycast(Vec2 p) {
  std::vector<GameObject*> hits;
  auto entries = UIDraw::Ordered(world());
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->hittable) continue;
    GameObject* go = &it->graphic->gameObject();
    // Visit adds all graphics of one object in a row, so comparing with the last hit is enough to
    // list each object once.
    if (!hits.empty() && hits.back() == go) continue;
    if (it->graphic->rectTransform()->ScreenRect().Contains(p)) hits.push_back(go);
  }
  return hits;
}

bool UISystem::IsPointerOverUI() { return !Raycast(Input::PointerPosition()).empty(); }

// ---- routing ----

GameObject* UISystem::HandlerFor(GameObject* hit, PointerEventType type) {
  // The search starts at the hit object itself and climbs, so pressing a label can reach the
  // button that holds it. A null hit gives null.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    GameObject& go = t->gameObject();
    for (auto& c : go.components()) {
      if (c->IsDestroyRequested()) continue;
      auto* h = ComponentCast<PointerHandler>(c.get());
      if (!h) continue;
      if (auto* b = ComponentCast<Behaviour>(c.get()); b && !b->isActiveAndEnabled()) continue;
      if (h->TakesPointerEvent(type)) return &go;
    }
  }
  return nullptr;
}

// Takers are gathered before any is called, because a handler may add or destroy components. Each
// is checked again just before its turn, so one that an earlier handler disabled is skipped.
void UISystem::Send(GameObject* target, PointerEventType type, PointerEventData& d) {
  if (!target) return;
  std::vector<Ref<Component>> takers;
  for (auto& c : target->components())
    if (auto* h = ComponentCast<PointerHandler>(c.get()); h && !c->IsDestroyRequested() && h->TakesPointerEvent(type))
      takers.emplace_back(c.get());
  for (auto& r : takers) {
    Component* c = r.get();
    if (!c || c->IsDestroyRequested()) continue;
    if (auto* b = ComponentCast<Behaviour>(c); b && !b->isActiveAndEnabled()) continue;
    ComponentCast<PointerHandler>(c)->OnPointerEvent(type, d);
  }
}

// Call this before moving lastPos_, or the delta is lost. Press sets lastPos_ first on purpose of
// its own: a press has a delta of zero.
void UISystem::Fill(PointerEventData& d, Vec2 pos) {
  d.position = pos;
  d.delta = pos - lastPos_;
  d.pressPosition = pressPos_;
  d.dragging = dragging_;
  d.pointerPress = pressTarget_;
  d.pointerDrag = dragTarget_;
  auto hits = Raycast(pos);
  d.hovered = Ref<GameObject>(hits.empty() ? nullptr : hits.front());
}

void UISystem::Press(Vec2 pos) {
  pressed_ = true;
  dragging_ = false;
  clickable_ = true;
  pressPos_ = lastPos_ = pos;
  auto hits = Raycast(pos);
  GameObject* hit = hits.empty() ? nullptr : hits.front();
  GameObject* down = HandlerFor(hit, PointerEventType::PointerDown);
  // A target found only through PointerClick gets no PointerDown, since the send below goes to
  // down alone.
  pressTarget_ = Ref<GameObject>(down ? down : HandlerFor(hit, PointerEventType::PointerClick));
  dragTarget_ = Ref<GameObject>(HandlerFor(hit, PointerEventType::Drag));
  PointerEventData d;
  Fill(d, pos);
  Send(down, PointerEventType::PointerDown, d);
}

void UISystem::Move(Vec2 pos) {
  PointerEventData d;
  Fill(d, pos);
  lastPos_ = pos;
  // The threshold is inclusive: from (100, 100) to (106, 108) is exactly 10 pixels and starts the
  // drag.
  if (!dragging_ && dragTarget_ && glm::length(pos - pressPos_) >= kDragThreshold) {
    dragging_ = true;
    clickable_ = false;
    d.dragging = true;
    if (pressTarget_ && pressTarget_.get() != dragTarget_.get()) {
      Ref<GameObject> was = pressTarget_;
      // Cleared before sending, so Release finds no press target and sends no second PointerUp.
      pressTarget_.reset();
      d.pointerPress.reset();
      Send(was.get(), PointerEventType::PointerUp, d);
    }
    Send(dragTarget_.get(), PointerEventType::BeginDrag, d);
  }
  // The move that starts a drag sends BeginDrag and then Drag.
  if (dragging_) Send(dragTarget_.get(), PointerEventType::Drag, d);
}

void UISystem::Release(Vec2 pos) {
  PointerEventData d;
  Fill(d, pos);
  lastPos_ = pos;
  Ref<GameObject> press = pressTarget_, drag = dragTarget_;
  bool wasDragging = dragging_, clickable = clickable_;
  // State is reset before any event goes out, so handlers already see the pointer as released; d
  // keeps the values from before.
  pressed_ = dragging_ = clickable_ = false;
  pressTarget_.reset();
  dragTarget_.reset();
  Send(press.get(), PointerEventType::PointerUp, d);
  // The Ref is tested again because the PointerUp handler may have destroyed the target.
  if (clickable && press) {
    GameObject* under = d.hovered.get();
    if (under && HandlerFor(under, PointerEventType::PointerClick) == press.get())
      Send(press.get(), PointerEventType::PointerClick, d);
  }
  if (wasDragging) Send(drag.get(), PointerEventType::EndDrag, d);
}

}  // namespace eng
