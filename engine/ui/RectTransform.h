#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Canvas;

// A UI node's rectangle, laid out against its parent's rectangle.
//
// Units are canvas units (the reference resolution's pixels). The rect is in
// the node's own local space with the pivot at the origin. Anchors pick
// points of the parent's rect (0..1 per axis); the size is the anchors' span
// of the parent plus sizeDelta; anchoredPosition places the pivot relative to
// the anchor reference point (the anchors blended by the pivot).
//
// The Transform stays in step: localPosition.xy is the pivot's position
// relative to the parent's pivot, i.e.
//   localPosition.xy = parentRect.min + parentRect.size * mix(anchorMin, anchorMax, pivot) + anchoredPosition
// (z is left alone). Setting the rect's values rewrites localPosition at once
// (and the children's, when the size or pivot changes). Moving the Transform
// instead (a local or world tween, SetParent keeping the world placement) is
// adopted: the next read or layout pass turns localPosition back into
// anchoredPosition. A node that was never set through its RectTransform
// takes its anchoredPosition from its Transform (a template's "position").
//
// Rect nodes watch their Transforms, and every change of a rect's settings
// counts as a watched change at its node, so that the UI can tell which of
// its subtrees need laying out again (see UISystem::UpdateLayout).
class RectTransform : public Component {
  ENG_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v);
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 v);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v);
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 v);
  // All four at once, rewriting the subtree once (layout groups use this).
  void SetPlacement(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 anchoredPosition);

  // Own local space, pivot at the origin; a root canvas is the screen in canvas units.
  Rect rect() const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetWorldCorners() const;
  // Bounding box of the corners in screen pixels (origin bottom-left).
  Rect ScreenRect() const;

  void Load(const nlohmann::json& fields, LoadContext& ctx) override;
  void Awake() override;

  // The object's RectTransform, added if it has none.
  static RectTransform& Ensure(GameObject& go);

 private:
  friend class UISystem;
  friend class Canvas;
  bool IsRootCanvas() const;
  // The object's Canvas when it is a root canvas, else nullptr; kept while the scene's structure stands.
  Canvas* RootCanvas() const;
  Rect ParentRect() const;
  Rect RectIn(const Rect& parent) const;
  void Reconcile(const Rect& parent) const;
  void Write(const Rect& parent);
  template <class F>
  void Change(F&& f);
  static void ReconcileTree(const RectTransform& rt, const Rect& parent);
  static void WriteTree(RectTransform& rt, const Rect& parent);
  template <class F>
  static void ForEachRectChild(const RectTransform& rt, F&& f);

  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  mutable Vec2 anchoredPosition_{0, 0};
  mutable Vec2 written_{0, 0};  // localPosition.xy as last written or adopted
  mutable bool synced_ = false;
  // Counts changes of any rect's anchors, pivot or size and of any canvas's
  // size settings: what rect() reads besides the tree's shape and the screen.
  static inline uint64_t shapes_ = 0;
  // rect() as last worked out, with the counters and screen it was worked out under.
  mutable Rect rect_{};
  mutable uint64_t rectShapes_ = 0, rectStructure_ = 0;
  mutable Vec2 rectScreen_{0, 0};
  mutable bool rectKnown_ = false;
  // The last layout visit of this node (see UISystem::UpdateLayout): the
  // parent rect it was laid against, the rect it gave, whether a layout group
  // sat here, and the counters as it left the node.
  Rect laidParent_{}, laidRect_{};
  bool laidKnown_ = false, laidGroups_ = false;
  uint64_t laidShapes_ = 0, laidStructure_ = 0, laidVersion_ = 0;
  mutable Ref<Canvas> rootCanvas_;
  mutable uint64_t rootStamp_ = 0;
  mutable bool rootKnown_ = false;
};

}  // namespace eng
