#pragma once
#include "engine/core/Object.h"
#include "game/ui/BaseWindow.h"

namespace eng {
class RectTransform;
}

namespace tovrin {

// What the teaching hints share: a node "anim" that moves while the hint is
// shown (a hand sliding, a stick opening), on unscaled time so a paused game
// still shows it. Hints are Tips windows of their own: they take no pointer
// events and sit outside every window group.
class HintWindowBase {
 protected:
  void FindAnim(eng::GameObject& window);
  void StartAnim();
  // Seconds since the hint was shown.
  double Shown() const;
  eng::Ref<eng::RectTransform> anim_;
  eng::Vec2 animHome_{0, 0};
  eng::Vec3 animScale_{1, 1, 1};
  double shownAt_ = 0;
};

// "Slide to open the stick", with a hand sliding left and right, until the
// player's first drag of a run.
class DragHintWindow : public BaseWindowWrapper<DragHintWindow>, HintWindowBase {
  ENG_COMPONENT(DragHintWindow)
 public:
  void InitCtrl() override;
  void OnPreOpen() override;
  void Update() override;
};

// Shown shortly before the first rail section of a run: the stick opening
// wide, with a line to say why.
class RailHintWindow : public BaseWindowWrapper<RailHintWindow>, HintWindowBase {
  ENG_COMPONENT(RailHintWindow)
 public:
  void InitCtrl() override;
  void OnPreOpen() override;
  void Update() override;
};

}  // namespace tovrin
