#pragma once
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/ui/Graphic.h"

namespace eng {

// A sprite (or a plain colour when it has none) stretched over its rect.
// Filled images show the part fillAmount (0..1) of it, cut horizontally from
// the left (origin 0) or right (origin 1), or vertically from the bottom
// (origin 0) or top (origin 1).
class Image : public Graphic {
  ENG_COMPONENT(Image)
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical };

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o == 0 ? 0 : 1; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  // Sizes the rect to the sprite's pixels (one pixel per canvas unit).
  void SetNativeSize();

  // Fields: "color", "sprite" (resource path, e.g. "Atlas/UI/money"), "imageType"
  // ("Simple" | "Filled"; not "type", which names the component), "fillMethod" ("Horizontal" | "Vertical"),
  // "fillOrigin", "fillAmount", "preserveAspect", "raycastTarget".
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool preserveAspect_ = false;
};

}  // namespace eng
