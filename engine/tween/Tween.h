#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

namespace eng {

class Object;
class Transform;
class CanvasGroup;
class RectTransform;
class Graphic;

// Entry points for tweens. Each starts from the target's value at the moment
// the tween starts playing (after its delay), eases with OutQuad unless told
// otherwise, runs on game time unless SetUpdate(true), and dies silently with
// its target. Transform tweens take the object as their target, the others
// the component.
//
//   Tween::LocalMove(t, {0, 200, 0}, 0.3f).SetUpdate(true).OnComplete([] { ... });
class Tween {
 public:
  static Tweener Move(Transform& t, Vec3 worldTo, float duration);
  static Tweener LocalMove(Transform& t, Vec3 to, float duration);
  static Tweener LocalMoveX(Transform& t, float x, float duration);
  static Tweener Scale(Transform& t, Vec3 to, float duration);
  static Tweener Scale(Transform& t, float to, float duration);
  static Tweener Fade(CanvasGroup& group, float alpha, float duration);
  static Tweener AnchorPos(RectTransform& rect, Vec2 to, float duration);
  static Tweener AnchorPosX(RectTransform& rect, float x, float duration);
  static Tweener ColorTo(Graphic& g, Color to, float duration);
  static Tweener Alpha(Graphic& g, float alpha, float duration);
  // A plain value. With an owner the tween dies with it and KillTweensOf(owner) reaches it.
  static Tweener Float(float from, float to, float duration, std::function<void(float)> setter,
                       const Object* owner = nullptr);
  // Starts from getter() when it starts playing.
  static Tweener To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                    const Object* owner = nullptr);
  // Writes `value` in place; `owner` must own it, so the write stops when it goes.
  static Tweener Float(float& value, const Object& owner, float to, float duration);

  // Kills the tweens of a target (for a transform: of its object).
  static int KillTweensOf(const Object& target, bool complete = false);
  static int KillTweensOf(Transform& t, bool complete = false);
};

}  // namespace eng
