/*
 * Builds tweens as a TweenState holding a duration and closures, and adds each to the TweenSystem
 * of its owner's world. Where the start value is not given by the caller, begin reads it and apply
 * mixes from it towards the goal, so begin has to run before the first apply. Targets are held
 * through Ref and looked up on each call, so a tween whose target is gone writes nothing.
 * Transform tweens are registered on the game object, which is also what the Transform form of
 * KillTweensOf searches for.
 */
#include "engine/tween/Tween.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Exact at both ends: a*(1-f) + b*f gives b at f = 1.
template <class V>
V Mix(const V& a, const V& b, float f) {
  // f may leave 0..1 with overshooting curves: from 2 to 6 at f = 1.1 gives 6.4.
  return a * (1.0f - f) + b * f;
}
Color Mix(const Color& a, const Color& b, float f) {
  return {Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
}

// A game object or component leads to its own world; a null owner, or an object of another kind,
// falls back to World::Get(). Adding and killing both come through here, so they reach the same
// system for the same object.
TweenSystem& SystemOf(const Object* owner) {
  if (auto* go = dynamic_cast<const GameObject*>(owner)) return go->world().GetSystem<TweenSystem>();
  if (auto* c = dynamic_cast<const Component*>(owner)) return c->gameObject().world().GetSystem<TweenSystem>();
  return World::Get().GetSystem<TweenSystem>();
}

// A tween of a value of type V on target T read by get and written by set.
template <class V, class T, class Get, class Set>
Tweener Make(T* target, V to, float duration, Get get, Set set) {
  auto s = std::make_shared<TweenState>();
  s->target = Ref<Object>(static_cast<Object*>(target));
  s->hasTarget = true;
  s->duration = duration;
  auto ref = Ref<T>(target);
  // Shared by the two closures: what begin stores must be visible to apply, which separate copies
  // would not allow.
  auto from = std::make_shared<V>();
  s->begin = [ref, from, get] {
    if (T* t = ref.get()) *from = get(*t);
  };
  s->apply = [ref, from, to, set](float f) {
    if (T* t = ref.get()) set(*t, Mix(*from, to, f));
  };
  return SystemOf(target).Add(std::move(s));
}

}  // namespace

Tweener Tween::Move(Transform& t, Vec3 to, float d) {
  return Make(&t.gameObject(), to, d, [](GameObject& g) { return g.transform().position(); },
              [](GameObject& g, Vec3 v) { g.transform().SetPosition(v); });
}

Tweener Tween::LocalMove(Transform& t, Vec3 to, float d) {
  return Make(&t.gameObject(), to, d, [](GameObject& g) { return g.transform().localPosition(); },
              [](GameObject& g, Vec3 v) { g.transform().SetLocalPosition(v); });
}

Tweener Tween::LocalMoveX(Transform& t, float x, float d) {
  return Make(&t.gameObject(), x, d, [](GameObject& g) { return g.transform().localPosition().x; },
              [](GameObject& g, float v) {
                // The position is read afresh on each step and only x replaced, so y and z can be
                // moved by something else meanwhile.
                Vec3 p = g.transform().localPosition();
                p.x = v;
                g.transform().SetLocalPosition(p);
              });
}

Tweener Tween::Scale(Transform& t, Vec3 to, float d) {
  return Make(&t.gameObject(), to, d, [](GameObject& g) { return g.transform().localScale(); },
              [](GameObject& g, Vec3 v) { g.transform().SetLocalScale(v); });
}

Tweener Tween::Scale(Transform& t, float to, float d) { return Scale(t, Vec3(to), d); }

Tweener Tween::Fade(CanvasGroup& group, float alpha, float d) {
  return Make(&group, alpha, d, [](CanvasGroup& c) { return c.alpha(); },
              [](CanvasGroup& c, float v) { c.SetAlpha(v); });
}

Tweener Tween::AnchorPos(RectTransform& rect, Vec2 to, float d) {
  return Make(&rect, to, d, [](RectTransform& r) { return r.anchoredPosition(); },
              [](RectTransform& r, Vec2 v) { r.SetAnchoredPosition(v); });
}

Tweener Tween::AnchorPosX(RectTransform& rect, float x, float d) {
  // y is taken from the rect at each step, leaving it free for other changes.
  return Make(&rect, x, d, [](RectTransform& r) { return r.anchoredPosition().x; },
              [](RectTransform& r, float v) { r.SetAnchoredPosition({v, r.anchoredPosition().y}); });
}

Tweener Tween::ColorTo(Graphic& g, Color to, float d) {
  return Make(&g, to, d, [](Graphic& x) { return x.color(); }, [](Graphic& x, Color v) { x.SetColor(v); });
}

Tweener Tween::Alpha(Graphic& g, float alpha, float d) {
  return Make(&g, alpha, d, [](Graphic& x) { return x.color().a; },
              [](Graphic& x, float v) {
                // Only alpha is replaced in the current colour, so red, green and blue set during
                // the fade are kept.
                Color c = x.color();
                c.a = v;
                x.SetColor(c);
              });
}

Tweener Tween::Float(float from, float to, float d, std::function<void(float)> setter, const Object* owner) {
  auto s = std::make_shared<TweenState>();
  // Without an owner no target is recorded, and the tween goes to the system of World::Get().
  if (owner) {
    s->target = Ref<Object>(const_cast<Object*>(owner));
    s->hasTarget = true;
  }
  s->duration = d;
  // The start is given, so there is no begin to read it.
  s->apply = [from, to, setter = std::move(setter)](float f) {
    if (setter) setter(Mix(from, to, f));
  };
  return SystemOf(owner).Add(std::move(s));
}

Tweener Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float d,
                  const Object* owner) {
  auto s = std::make_shared<TweenState>();
  if (owner) {
    s->target = Ref<Object>(const_cast<Object*>(owner));
    s->hasTarget = true;
  }
  s->duration = d;
  // Stays 0 when there is no getter, so the tween then starts from 0.
  auto from = std::make_shared<float>(0.0f);
  s->begin = [from, getter = std::move(getter)] {
    if (getter) *from = getter();
  };
  s->apply = [from, to, setter = std::move(setter)](float f) {
    if (setter) setter(Mix(*from, to, f));
  };
  return SystemOf(owner).Add(std::move(s));
}

Tweener Tween::Float(float& value, const Object& owner, float to, float d) {
  auto s = std::make_shared<TweenState>();
  s->target = Ref<Object>(const_cast<Object*>(&owner));
  s->hasTarget = true;
  s->duration = d;
  auto from = std::make_shared<float>(value);
  // A raw pointer into the caller's data. The owner's Ref is checked before each access, so the
  // value must live at least as long as the owner, as a field of it does.
  float* where = &value;
  Ref<Object> life = s->target;
  s->begin = [from, where, life] {
    // Reads the value again at the start, so changes made since the tween was created count.
    if (life) *from = *where;
  };
  s->apply = [from, where, life, to](float f) {
    if (life) *where = Mix(*from, to, f);
  };
  return SystemOf(&owner).Add(std::move(s));
}

int Tween::KillTweensOf(const Object& target, bool complete) {
  // Searches only the system that SystemOf finds for this target, and returns that system's count.
  return SystemOf(&target).KillTweensOf(&target, complete);
}

int Tween::KillTweensOf(Transform& t, bool complete) { return KillTweensOf(t.gameObject(), complete); }

}  // namespace eng
