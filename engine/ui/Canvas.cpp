/*
 * Sizes and places a canvas from the screen and its scaling settings, and converts between pixels
 * and UI world space. scaleFactor() feeds both size() and PlaceRoot(), so a root's rect and its
 * world scale stay in step. The scale factor is cached against its inputs, and the root test
 * against the scene's structure stamp. The scaling setters end in SettingsChanged(), which bumps
 * the shape counter and notes the change.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Input.h"
#include "engine/core/SceneChanges.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {
ENG_REGISTER_COMPONENT(Canvas);

namespace {
// At least 1 x 1, because callers divide by these sizes and take their logarithm.
Vec2 Screen() {
  return {static_cast<float>(std::max(1, Input::ScreenWidth())), static_cast<float>(std::max(1, Input::ScreenHeight()))};
}
}  // namespace

void Canvas::SetReferenceResolution(Vec2 v) {
  referenceResolution_ = Vec2(std::max(1.0f, v.x), std::max(1.0f, v.y));
  SettingsChanged();
}

void Canvas::SetMatchWidthOrHeight(float v) {
  match_ = std::clamp(v, 0.0f, 1.0f);
  SettingsChanged();
}

void Canvas::SetKeepAspect(bool v) {
  keepAspect_ = v;
  SettingsChanged();
}

void Canvas::SettingsChanged() const {
  ++RectTransform::shapes_;
  // Without an owner there is no transform to note the change on, so it is noted everywhere.
  if (owner_) transform().NoteWatchedChange();
  else SceneChanges::NoteWatchedEverywhere();
}

bool Canvas::isRootCanvas() const {
  // A new structure stamp forces another walk up the parents, which ends at the first Canvas
  // found.
  const uint64_t now = SceneChanges::structure();
  if (rootKnown_ && rootStamp_ == now) return root_;
  root_ = true;
  for (Transform* p = transform().parent(); p && root_; p = p->parent())
    if (p->gameObject().GetComponent<Canvas>()) root_ = false;
  rootStamp_ = now;
  rootKnown_ = true;
  return root_;
}

float Canvas::scaleFactor() const {
  Vec2 s = Screen();
  Scale& c = scale_;
  if (c.known && c.screen == s && c.reference == referenceResolution_ && c.match == match_ &&
      c.keepAspect == keepAspect_)
    return c.factor;
  // Blending logarithms makes doubling and halving cancel out. For a 2160 x 1920 screen and a 1080
  // x 1920 reference, lw is 1 and lh is 0: match 0 gives 2, match 0.5 about 1.41, and keepAspect
  // takes the smaller, 1.
  float lw = std::log2(s.x / referenceResolution_.x);
  float lh = std::log2(s.y / referenceResolution_.y);
  float f = keepAspect_ ? std::pow(2.0f, std::min(lw, lh)) : std::pow(2.0f, lw + (lh - lw) * match_);
  c = Scale{true, s, referenceResolution_, match_, keepAspect_, f};
  return f;
}

Vec2 Canvas::size() const { return keepAspect_ ? referenceResolution_ : Screen() / scaleFactor(); }

void Canvas::PlaceRoot() {
  Transform& t = transform();
  t.SetPosition({0, 0, 0});
  t.SetRotation(Identity());
  // World units per canvas unit: at factor 1 on a 1920 pixel high screen k is 10 / 1920, so 1920
  // canvas units span the full world height.
  float k = kWorldHeight * scaleFactor() / Screen().y;
  Vec3 ps = t.parent() ? t.parent()->lossyScale() : Vec3(1);
  // Dividing by the parent's scale cancels it out; a parent scale near zero leaves k as it is
  // rather than blowing up.
  auto div = [](float a, float b) { return std::abs(b) > 1e-8f ? a / b : a; };
  t.SetLocalScale({div(k, ps.x), div(k, ps.y), div(k, ps.z)});
  auto& rt = RectTransform::Ensure(gameObject());
  const Vec2 centre{0.5f, 0.5f}, s = size();
  // shapes_ rises only on a real difference, so placing an unchanged root again does not signal a
  // new shape.
  if (rt.anchorMin_ != centre || rt.anchorMax_ != centre || rt.pivot_ != centre || rt.sizeDelta_ != s) {
    rt.anchorMin_ = rt.anchorMax_ = rt.pivot_ = centre;
    rt.sizeDelta_ = s;
    ++RectTransform::shapes_;
  }
  rt.anchoredPosition_ = {0, 0};
}

void Canvas::Awake() {
  RectTransform::Ensure(gameObject());
  UISystem::Of(gameObject().world()).Register(this);
  if (isRootCanvas()) PlaceRoot();
}

void Canvas::Load(const nlohmann::json& j, LoadContext& ctx) {
  fields::Read(j, "sortingOrder", sortingOrder_, &ctx);
  fields::Read(j, "overrideSorting", overrideSorting_, &ctx);
  Vec2 v;
  if (fields::Read(j, "referenceResolution", v, &ctx)) SetReferenceResolution(v);
  float m;
  if (fields::Read(j, "matchWidthOrHeight", m, &ctx)) SetMatchWidthOrHeight(m);
  // Written straight to the field, without SetKeepAspect, so the SettingsChanged call after it has
  // to announce the change.
  fields::Read(j, "keepAspect", keepAspect_, &ctx);
  SettingsChanged();
}

// On a 1080 x 1920 screen, pixel (1080, 1920) lands at (2.8125, 5, 0) and the centre at the
// origin.
Vec3 Canvas::ScreenToWorld(Vec2 px) {
  Vec2 s = Screen();
  float k = kWorldHeight / s.y;
  return {(px.x - s.x * 0.5f) * k, (px.y - s.y * 0.5f) * k, 0};
}

Vec2 Canvas::WorldToScreen(const Vec3& w) {
  Vec2 s = Screen();
  float k = s.y / kWorldHeight;
  return {w.x * k + s.x * 0.5f, w.y * k + s.y * 0.5f};
}

void Canvas::ForceUpdateCanvases() {
  if (World* w = World::Current()) UISystem::Of(*w).UpdateLayout();
}

}  // namespace eng
