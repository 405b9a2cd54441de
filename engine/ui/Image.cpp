/*
 * Loads an image's settings from JSON over the member defaults. Numeric fill values pass through
 * the setters, so loaded data meets the same limits as values set from code, while an unknown enum
 * name only warns and leaves the setting as it was.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {
ENG_REGISTER_COMPONENT(Image);

void Image::SetFillAmount(float v) { fillAmount_ = std::clamp(v, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  // Leaves before Ensure, so an object without a sprite neither gains a RectTransform nor changes
  // size.
  if (!sprite_) return;
  RectTransform::Ensure(gameObject())
      .SetSizeDelta({static_cast<float>(sprite_->width), static_cast<float>(sprite_->height)});
}

void Image::Load(const nlohmann::json& j, LoadContext& ctx) {
  LoadGraphic(j, ctx);
  std::string s;
  if (fields::Read(j, "sprite", s, &ctx)) {
    sprite_ = Resources::LoadSprite(s);
    if (!sprite_) ctx.Warn("sprite \"" + s + "\" not found");
  }
  if (fields::Read(j, "imageType", s, &ctx)) {
    if (s == "Simple") type_ = Type::Simple;
    else if (s == "Filled") type_ = Type::Filled;
    else ctx.Warn("unknown image type \"" + s + "\"");
  }
  if (fields::Read(j, "fillMethod", s, &ctx)) {
    if (s == "Horizontal") fillMethod_ = FillMethod::Horizontal;
    else if (s == "Vertical") fillMethod_ = FillMethod::Vertical;
    else ctx.Warn("unknown fill method \"" + s + "\"");
  }
  int o;
  // The setter turns any non-zero origin into 1, so a loaded 3 is stored as 1.
  if (fields::Read(j, "fillOrigin", o, &ctx)) SetFillOrigin(o);
  float f;
  if (fields::Read(j, "fillAmount", f, &ctx)) SetFillAmount(f);
  fields::Read(j, "preserveAspect", preserveAspect_, &ctx);
}

}  // namespace eng
