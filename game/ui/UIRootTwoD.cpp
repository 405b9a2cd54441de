/*
 * Keeps one UI root alive across scene loads and hands out its four canvases by window type. Load
 * binds the canvases from node paths, Awake claims the shared slot, and SortWindow moves a window
 * under the canvas that CanvasOf picks. A canvas that was not bound leaves the window under its
 * present parent.
 */
#include "game/ui/UIRootTwoD.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(UIRootTwoD);

eng::Ref<UIRootTwoD>& UIRootTwoD::Slot() {
  static eng::Ref<UIRootTwoD> s;
  return s;
}

UIRootTwoD* UIRootTwoD::Instance() { return Slot().get(); }

void UIRootTwoD::Load(const nlohmann::json& f, eng::LoadContext& ctx) {
  std::string p;
  if (eng::fields::Read(f, "normalCanvas", p, &ctx)) ctx.BindComponent(p, normalCanvas);
  if (eng::fields::Read(f, "modalCanvas", p, &ctx)) ctx.BindComponent(p, modalCanvas);
  if (eng::fields::Read(f, "tipCanvas", p, &ctx)) ctx.BindComponent(p, tipCanvas);
  if (eng::fields::Read(f, "systemCanvas", p, &ctx)) ctx.BindComponent(p, systemCanvas);
}

void UIRootTwoD::Awake() {
  // The first root wins. A later copy removes itself and returns before it can take the slot or be
  // marked to survive loading.
  if (Slot() && Slot().get() != this) {
    eng::log::Info(" UIRoot2D Already Awaked !!! ");
    // Hidden now and deleted at the end of the frame: whoever is making this
    // copy still holds a pointer to it until its call returns.
    gameObject().SetActive(false);
    gameObject().world().Destroy(&gameObject());
    return;
  }
  Slot() = eng::Ref<UIRootTwoD>(this);
  gameObject().world().DontDestroyOnLoad(&gameObject());
}

// A rejected copy is destroyed as well, so the slot is cleared only by the root that holds it.
void UIRootTwoD::OnDestroy() {
  if (Slot().get() == this) Slot().reset();
}

eng::Canvas* UIRootTwoD::CanvasOf(WindowType winType) const {
  switch (winType) {
    case WindowType::Normal: return normalCanvas.get();
    case WindowType::Modal: return modalCanvas.get();
    case WindowType::Tips: return tipCanvas.get();
    case WindowType::System: return systemCanvas.get();
  }
  // Reached only by a value outside the enum, which SortWindow treats like an unbound canvas.
  return nullptr;
}

void UIRootTwoD::SortWindow(eng::GameObject* node, WindowType winType) {
  if (!node) return;
  if (eng::Canvas* layer = CanvasOf(winType)) node->transform().SetParent(&layer->transform(), false);
}

}  // namespace tovrin
