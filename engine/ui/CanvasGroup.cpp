/*
 * Works out the combined effect of the groups on an object and its ancestors by walking up the
 * parents on each call, with nothing cached. Alpha multiplies over all groups met, so 0.5 under
 * 0.4 gives 0.2, while the two switches stop at the first group that refuses. With no group on the
 * way, alpha is 1 and both are allowed.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"

namespace eng {
ENG_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::SetAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

void CanvasGroup::Load(const nlohmann::json& j, LoadContext& ctx) {
  float a;
  // Goes through SetAlpha so that a loaded value is clamped to 0..1 as well.
  if (fields::Read(j, "alpha", a, &ctx)) SetAlpha(a);
  fields::Read(j, "interactable", interactable_, &ctx);
  fields::Read(j, "blocksRaycasts", blocksRaycasts_, &ctx);
}

float CanvasGroup::AlphaOf(const GameObject& go) {
  float a = 1;
  for (const Transform* t = &go.transform(); t; t = t->parent())
    for (auto* g : t->gameObject().GetComponents<CanvasGroup>()) a *= g->alpha_;
  return a;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
      if (!g->blocksRaycasts_) return false;
  return true;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
      if (!g->interactable_) return false;
  return true;
}

}  // namespace eng
