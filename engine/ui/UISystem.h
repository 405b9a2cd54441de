#pragma once
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

class Canvas;
class RectTransform;

// Lays the UI out and routes the primary pointer to it, once a frame in the
// BeforeUpdate phase (after the physics steps, before the per-frame
// updates), from eng::Input, so both front ends behave the same.
//
// Routing: a press goes to the topmost hit raycast target (see UIDraw's draw
// order; CanvasGroups with blocksRaycasts false let it through); the nearest
// object from there upward that takes PointerDown gets it and becomes the
// press target (failing that, the nearest taking PointerClick), and the
// nearest taking Drag becomes the drag target. Moving kDragThreshold pixels
// from the press starts a drag: BeginDrag, then Drag on every move; the
// press target, if it is not the drag target, gets PointerUp then, and no
// click follows. Release: PointerUp to the press target, PointerClick when
// it is released over the same target without a drag, EndDrag when dragging.
// Objects destroyed on the way are dropped silently.
class UISystem : public System {
 public:
  static constexpr float kDragThreshold = 10.0f;

  // The world's UI system (made on first use).
  static UISystem& Of(World& world);
  UISystem() { order = -100; }

  void BeforeUpdate(float dt) override;
  // Places root canvases for the screen size, runs layout groups, and
  // rewrites every active RectTransform's local position.
  //
  // Only what may have changed since the last pass is visited. A node's part
  // of a pass is a function of its parent's rect and of what lies at and
  // below it: rect and layout settings, rect nodes' transforms, the tree's
  // structure (all counted as watched changes at their nodes, see
  // SceneChanges). A subtree with no watched change since its last visit,
  // laid against the same parent rect, would come out the same, and is left
  // alone; so is a root canvas whose subtree, parent placement and screen are
  // as they were.
  void UpdateLayout();
  // The next UpdateLayout visits everything, whether or not it changed.
  void InvalidateLayout() { laidOut_.valid = false; }
  // Hit objects under a screen point, topmost first.
  std::vector<GameObject*> Raycast(Vec2 screenPos);
  bool IsPointerOverUI();
  bool pressed() const { return pressed_; }
  // Active canvases, in the order they first became active (ties of sortingOrder draw in it).
  std::vector<Canvas*> Canvases();
  void Register(Canvas* c);
  bool dragging() const { return dragging_; }

 private:
  World& world();
  void Press(Vec2 pos);
  void Move(Vec2 pos);
  void Release(Vec2 pos);
  void Fill(PointerEventData& d, Vec2 pos);
  static GameObject* HandlerFor(GameObject* hit, PointerEventType type);
  static void Send(GameObject* target, PointerEventType type, PointerEventData& d);
  // How a node is visited: looked at (and left alone when nothing at or
  // below it changed), visited, or visited with everything below it.
  enum class Visit { Check, Node, All };
  static void LayoutTree(RectTransform& rt, const Rect& parent, uint64_t now, Visit how);
  static void LayoutNode(GameObject& go, const Rect& parent, uint64_t now, Visit how);

  // What the last pass saw (see UpdateLayout).
  struct LaidOut {
    bool valid = false;
    uint64_t everywhere = 0;
    Vec2 screen{0, 0};
    std::vector<Ref<Canvas>> roots;
  } laidOut_;
  std::vector<Ref<Canvas>> rootsNow_;  // this pass's roots, kept to save an allocation per pass

  World* world_ = nullptr;
  std::vector<Ref<Canvas>> canvases_;
  bool pressed_ = false, dragging_ = false, clickable_ = false;
  Vec2 pressPos_{0, 0}, lastPos_{0, 0};
  Ref<GameObject> pressTarget_, dragTarget_;
};

}  // namespace eng
