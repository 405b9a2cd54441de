#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/WindowInfo.h"

namespace tovrin {

// Holds the four screen layers into which windows are sorted by kind.
class UIRootTwoD : public eng::Behaviour {
  ENG_COMPONENT(UIRootTwoD)
 public:
  static UIRootTwoD* Instance();

  eng::Ref<eng::GameObject> normalCanvas;
  eng::Ref<eng::GameObject> modalCanvas;
  eng::Ref<eng::GameObject> tipCanvas;
  eng::Ref<eng::GameObject> systemCanvas;

  void Load(const nlohmann::json& f, eng::LoadContext& ctx) override;
  void Awake() override;
  void OnDestroy() override;
  // Parents the window node under its layer's canvas, keeping local placement.
  void SortWindow(eng::GameObject* node, WindowType winType);

 private:
  static eng::Ref<UIRootTwoD>& Slot();
};

}  // namespace tovrin
