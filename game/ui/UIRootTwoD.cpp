#include "game/ui/UIRootTwoD.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(UIRootTwoD);

eng::Ref<UIRootTwoD>& UIRootTwoD::Slot() {
  static eng::Ref<UIRootTwoD> s;
  return s;
}

UIRootTwoD* UIRootTwoD::Instance() { return Slot().get(); }

void UIRootTwoD::Load(const nlohmann::json& f, eng::LoadContext& ctx) {
  std::string p;
  if (eng::fields::Read(f, "normalCanvas", p, &ctx)) ctx.BindNode(p, normalCanvas);
  if (eng::fields::Read(f, "modalCanvas", p, &ctx)) ctx.BindNode(p, modalCanvas);
  if (eng::fields::Read(f, "tipCanvas", p, &ctx)) ctx.BindNode(p, tipCanvas);
  if (eng::fields::Read(f, "systemCanvas", p, &ctx)) ctx.BindNode(p, systemCanvas);
}

void UIRootTwoD::Awake() {
  if (Slot() && Slot().get() != this) {
    eng::log::Info(" UIRoot2D Already Awaked !!! ");
    gameObject().world().DestroyImmediate(&gameObject());
    return;
  }
  Slot() = eng::Ref<UIRootTwoD>(this);
  gameObject().world().DontDestroyOnLoad(&gameObject());
}

void UIRootTwoD::OnDestroy() {
  if (Slot().get() == this) Slot().reset();
}

void UIRootTwoD::SortWindow(eng::GameObject* node, WindowType winType) {
  if (!node) return;
  eng::GameObject* layer = nullptr;
  switch (winType) {
    case WindowType::Normal: layer = normalCanvas.get(); break;
    case WindowType::Modal: layer = modalCanvas.get(); break;
    case WindowType::Tips: layer = tipCanvas.get(); break;
    case WindowType::System: layer = systemCanvas.get(); break;
    default: return;
  }
  if (layer) node->transform().SetParent(&layer->transform(), false);
}

}  // namespace tovrin
