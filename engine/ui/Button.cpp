/*
 * Turns pointer events into a pressed flag, a tint and onClick calls. Setters, pointer events and
 * the per-frame Update all end in ApplyTint, which works out the tint afresh from the current
 * flags, with disabled winning over pressed.
 */
#include "engine/ui/Button.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {
ENG_REGISTER_COMPONENT(Button);

void Button::SetInteractable(bool v) {
  interactable_ = v;
  ApplyTint();
}

bool Button::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

void Button::SetTintTransition(bool v) {
  // ApplyTint does nothing while tint_ is false, so the graphic is reset here or it would keep its
  // last tint.
  if (!v)
    if (auto* g = targetGraphic()) g->SetTint({1, 1, 1, 1});
  tint_ = v;
  ApplyTint();
}

// Once targetSet_ is true there is no fallback to the button's own Graphic, even when the target
// is null.
Graphic* Button::targetGraphic() const { return targetSet_ ? target_.get() : gameObject().GetComponent<Graphic>(); }

void Button::SetTargetGraphic(Graphic* g) {
  // The old graphic returns to white before the switch, as ApplyTint will no longer reach it.
  if (auto* old = targetGraphic()) old->SetTint({1, 1, 1, 1});
  target_ = Ref<Graphic>(g);
  targetSet_ = true;
  ApplyTint();
}

void Button::ApplyTint() {
  if (!tint_) return;
  Graphic* g = targetGraphic();
  if (!g) return;
  if (!IsInteractable()) g->SetTint(kDisabledTint);
  else if (pressed_) g->SetTint(kPressedTint);
  else g->SetTint({1, 1, 1, 1});
}

bool Button::TakesPointerEvent(PointerEventType type) const {
  return type == PointerEventType::PointerDown || type == PointerEventType::PointerUp ||
         type == PointerEventType::PointerClick;
}

void Button::OnPointerEvent(PointerEventType type, PointerEventData&) {
  switch (type) {
    case PointerEventType::PointerDown: pressed_ = true; break;
    case PointerEventType::PointerUp: pressed_ = false; break;
    case PointerEventType::PointerClick:
      if (IsInteractable()) {
        // Tinting comes before Invoke, and the return skips the ApplyTint below, so no member is
        // touched after the callback.
        ApplyTint();
        onClick.Invoke();  // may destroy this button
        return;
      }
      break;
    default: return;
  }
  ApplyTint();
}

// A group above may change interactability without telling the button.
void Button::Update() { ApplyTint(); }

void Button::OnDisable() {
  // Without this, a button disabled in the middle of a press could come back with the pressed
  // tint.
  pressed_ = false;
  ApplyTint();
}

void Button::Load(const nlohmann::json& j, LoadContext& ctx) {
  fields::Read(j, "interactable", interactable_, &ctx);
  fields::Read(j, "tint", tint_, &ctx);
  std::string path;
  if (fields::Read(j, "targetGraphic", path, &ctx)) {
    targetSet_ = true;
    ctx.BindComponent<Graphic>(path, target_);
  }
}

}  // namespace eng
