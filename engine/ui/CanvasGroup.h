#pragma once
#include "engine/core/Component.h"

namespace eng {

// Group alpha and switches for a subtree. Alphas multiply down the
// hierarchy; any group above with blocksRaycasts false lets the pointer
// through its subtree, and interactable false disables the buttons in it.
class CanvasGroup : public Component {
  ENG_COMPONENT(CanvasGroup)
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }

  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

  // The product of the groups on the object and above it.
  static float AlphaOf(const GameObject& go);
  static bool AllowsRaycasts(const GameObject& go);
  static bool AllowsInteraction(const GameObject& go);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace eng
