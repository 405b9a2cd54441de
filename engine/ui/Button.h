#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIEvent.h"

namespace eng {

// Takes presses and clicks; a click (press and release over it without a
// drag) runs onClick when the button is interactable and no CanvasGroup
// above forbids interaction. A button that is not interactable still takes
// the pointer, so nothing behind it is clicked. It tints its target graphic
// (its own Graphic unless set) while pressed or disabled.
class Button : public Behaviour, public PointerHandler {
  ENG_COMPONENT(Button)
 public:
  UIEvent<> onClick;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  bool IsInteractable() const;
  bool tintTransition() const { return tint_; }
  void SetTintTransition(bool v);
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);

  bool TakesPointerEvent(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

  void Update() override;
  void OnDisable() override;
  // Fields: "interactable", "tint" (bool), "targetGraphic" (node path).
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

  static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
  static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

 private:
  void ApplyTint();
  bool interactable_ = true;
  bool tint_ = true;
  bool pressed_ = false;
  Ref<Graphic> target_;
  bool targetSet_ = false;
};

}  // namespace eng
