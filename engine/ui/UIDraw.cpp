/*
 * Flattens the active canvases into a back-to-front list of graphics and turns each graphic into a
 * draw item in screen pixels. Self-sorting canvases are put in order first, then each subtree is
 * walked from parent to child, carrying group alpha and raycast permission down. Collect and
 * CollectLayers update the layout before walking, because ItemFor reads the resulting screen
 * rects. Ordered runs no layout of its own; UISystem reads its list backwards for hit tests, so
 * drawing and picking agree on what is on top.
 */
#include "engine/ui/UIDraw.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace eng {
namespace {

// A node's graphics are added before its children's, so children draw over parents and later
// siblings over earlier ones. Alpha and rays go by value, which keeps one branch's groups from
// affecting its siblings.
void Visit(GameObject& go, bool isRoot, float alpha, bool rays, int order, std::vector<UIDraw::Entry>& out) {
  if (!go.activeInHierarchy() || go.IsDestroyRequested()) return;
  // The root is exempt, or a canvas with overrideSorting would be skipped in its own walk.
  if (!isRoot)
    if (auto* c = go.GetComponent<Canvas>(); c && c->overrideSorting()) return;  // drawn on its own
  for (auto* g : go.GetComponents<CanvasGroup>()) {
    alpha *= g->alpha();
    rays = rays && g->blocksRaycasts();
  }
  for (auto* g : go.GetComponents<Graphic>())
    if (g->isActiveAndEnabled() && g->rectTransform()) out.push_back({g, alpha, rays && g->raycastTarget(), order});
  Transform& t = go.transform();
  for (int i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i)->gameObject(), false, alpha, rays, order, out);
}

// Canvases that sort on their own, in draw order.
std::vector<Canvas*> SortedRoots(World& world) {
  std::vector<Canvas*> roots;
  for (auto* c : UISystem::Of(world).Canvases())
    if (c->isRootCanvas() || c->overrideSorting()) roots.push_back(c);
  // The sort must be stable: canvases with equal sortingOrder keep the order Canvases() gave.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return roots;
}

// Groups above a nested canvas lie outside this walk, so their effect is fetched from the parent.
// Visit then applies the canvas's own groups, once.
void VisitRoot(Canvas& c, std::vector<UIDraw::Entry>& out) {
  Transform* p = c.transform().parent();
  float alpha = p ? CanvasGroup::AlphaOf(p->gameObject()) : 1.0f;
  bool rays = !p || CanvasGroup::AllowsRaycasts(p->gameObject());
  Visit(c.gameObject(), true, alpha, rays, c.sortingOrder(), out);
}

}  // namespace

std::vector<UIDraw::Entry> UIDraw::Ordered(World& world) {
  std::vector<Entry> out;
  for (auto* c : SortedRoots(world)) VisitRoot(*c, out);
  return out;
}

UIDrawItem UIDraw::ItemFor(const Entry& e) {
  UIDrawItem item;
  Graphic& g = *e.graphic;
  RectTransform& rt = *g.rectTransform();
  item.rect = rt.ScreenRect();
  item.sortingOrder = e.sortingOrder;
  Color c = g.color(), t = g.tint();
  item.color = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * e.alpha};
  if (auto* text = dynamic_cast<Text*>(&g)) {
    item.kind = UIDrawItem::Kind::Text;
    item.text = text->text();
    item.alignment = text->alignment();
    item.bold = text->bold();
    // Canvas units to pixels at this node, its scales included.
    float unit = glm::length(rt.transform().TransformVector({0, 1, 0})) * Input::ScreenHeight() / Canvas::kWorldHeight;
    item.fontSize = static_cast<float>(text->fontSize()) * unit;
    return item;
  }
  auto* img = dynamic_cast<Image*>(&g);
  if (!img) return item;
  item.sprite = img->sprite();
  Rect& r = item.rect;
  if (img->preserveAspect() && item.sprite && item.sprite->width > 0 && item.sprite->height > 0 && r.width > 0 &&
      r.height > 0) {
    float aspect = static_cast<float>(item.sprite->width) / static_cast<float>(item.sprite->height);
    // A square sprite in a 200 by 100 rect has 2 > 1, so the width becomes 100 and x moves right
    // by 50.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  if (img->type() == Image::Type::Filled) {
    float f = img->fillAmount();
    bool fromEnd = img->fillOrigin() == 1;
    if (img->fillMethod() == Image::FillMethod::Horizontal) {
      // Shift before shrinking, since the shift needs the full width: at width 200 and fill 0.25,
      // x moves by 150, uv.x is 0.75 and the width ends at 50.
      if (fromEnd) {
        r.x += r.width * (1 - f);
        item.uv.x = 1 - f;
      }
      r.width *= f;
      item.uv.width = f;
    } else {
      if (fromEnd) {
        r.y += r.height * (1 - f);
        item.uv.y = 1 - f;
      }
      r.height *= f;
      item.uv.height = f;
    }
  }
  return item;
}

std::vector<UIDrawItem> UIDraw::Collect(World& world) {
  UISystem::Of(world).UpdateLayout();
  std::vector<UIDrawItem> out;
  for (auto& e : Ordered(world)) out.push_back(ItemFor(e));
  return out;
}

std::vector<UIDraw::Layer> UIDraw::CollectLayers(World& world) {
  UISystem::Of(world).UpdateLayout();
  std::vector<Layer> out;
  std::vector<Entry> entries;
  for (auto* c : SortedRoots(world)) {
    entries.clear();
    VisitRoot(*c, entries);
    Layer& layer = out.emplace_back(Layer{c, {}});
    layer.items.reserve(entries.size());
    for (auto& e : entries) layer.items.push_back(ItemFor(e));
  }
  return out;
}

}  // namespace eng
