#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/WindowInfo.h"

namespace eng {
class Canvas;
}

namespace tovrin {

// Holds the four screen layers into which windows are sorted by kind.
class UIRootTwoD : public eng::Behaviour {
  ENG_COMPONENT(UIRootTwoD)
 public:
  static UIRootTwoD* Instance();

  // Fields name the canvas nodes by path below the root ("NormalCanvas").
  eng::Ref<eng::Canvas> normalCanvas;
  eng::Ref<eng::Canvas> modalCanvas;
  eng::Ref<eng::Canvas> tipCanvas;
  eng::Ref<eng::Canvas> systemCanvas;

  void Load(const nlohmann::json& f, eng::LoadContext& ctx) override;
  void Awake() override;
  void OnDestroy() override;
  // Parents the window node under its layer's canvas, keeping local placement.
  void SortWindow(eng::GameObject* node, WindowType winType);
  eng::Canvas* CanvasOf(WindowType winType) const;

 private:
  static eng::Ref<UIRootTwoD>& Slot();
};

}  // namespace tovrin
