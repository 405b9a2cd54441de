/*
 * Gives drawn components their shared base: a RectTransform ensured on Awake and the loading of
 * the common fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

// The tint is not read here, so it keeps its current value.
void Graphic::LoadGraphic(const nlohmann::json& j, LoadContext& ctx) {
  fields::Read(j, "color", color_, &ctx);
  fields::Read(j, "raycastTarget", raycastTarget_, &ctx);
}

}  // namespace eng
