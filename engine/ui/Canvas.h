#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// A screen-space canvas. A root canvas (one without a Canvas above it) is the
// whole screen: its rect is the screen size divided by the scale factor, in
// canvas units, and the scale factor follows the reference resolution
// (1080 x 1920) matching width (0) or height (1) or a blend in between.
//
// UI world space: every root canvas is placed so that the screen's centre is
// the world origin and the screen is kWorldHeight units tall (as an
// orthographic UI camera of size 5 would show it). World positions of UI
// nodes in different canvases are therefore comparable, and a speed in units
// per second means the same on every screen size.
//
// Draw order: root canvases (and nested ones with overrideSorting) by
// sortingOrder, ties in the order they first became active; inside one, depth first in sibling
// order, later siblings on top.
class Canvas : public Component {
  ENG_COMPONENT(Canvas)
 public:
  static constexpr float kWorldHeight = 10.0f;

  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int v) { sortingOrder_ = v; }
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool v) { overrideSorting_ = v; }
  Vec2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vec2 v);
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float v);
  // Keeps the reference shape in any screen: the canvas is the reference
  // resolution scaled to fit and centred, with bars left and right
  // (pillar-box) or above and below (letter-box). Pointer positions map to
  // it unchanged, since both go through the same screen-to-world step.
  bool keepAspect() const { return keepAspect_; }
  void SetKeepAspect(bool v);

  bool isRootCanvas() const;
  // Screen pixels per canvas unit for the current screen size.
  float scaleFactor() const;
  // The screen in canvas units (what a root canvas's rect spans).
  Vec2 size() const;

  void Awake() override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

  // Screen pixels (origin bottom-left) to UI world space (z = 0) and back.
  static Vec3 ScreenToWorld(Vec2 px);
  static Vec2 WorldToScreen(const Vec3& world);
  // Lays out every canvas of the current world now (as the frame does).
  static void ForceUpdateCanvases();

 private:
  friend class UISystem;
  void PlaceRoot();  // root canvases: world placement and scale from the screen
  void SettingsChanged() const;  // every setter calls this: the canvas must be laid out again

  uint64_t placedAt_ = 0;  // Transform::changeCount() when PlaceRoot last ran

  mutable bool root_ = true;  // isRootCanvas() as of rootStamp_
  mutable bool rootKnown_ = false;
  mutable uint64_t rootStamp_ = 0;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  Vec2 referenceResolution_{1080, 1920};
  float match_ = 0;
  bool keepAspect_ = false;
  // scaleFactor() as last worked out, with what it was worked out from.
  struct Scale {
    bool known = false;
    Vec2 screen{0, 0}, reference{0, 0};
    float match = 0;
    bool keepAspect = false;
    float factor = 1;
  };
  mutable Scale scale_;
};

}  // namespace eng
