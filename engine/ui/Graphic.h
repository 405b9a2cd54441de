#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RectTransform;

// Something drawn in its RectTransform's rect. Disabled graphics are neither
// drawn nor hit. raycastTarget makes it catch the pointer even when it is
// fully transparent (an invisible touch area).
class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  // Multiplied into the colour when drawn; buttons tint their graphic with it.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  RectTransform* rectTransform() const;
  void Awake() override;

 protected:
  void LoadGraphic(const nlohmann::json& fields, LoadContext& ctx);
  Color color_{1, 1, 1, 1};
  bool raycastTarget_ = true;
  Color tint_{1, 1, 1, 1};
};

}  // namespace eng
