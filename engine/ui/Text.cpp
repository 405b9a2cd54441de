/*
 * Loads a label's settings from JSON on top of the shared graphic fields.
 */
#include "engine/ui/Text.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace eng {
ENG_REGISTER_COMPONENT(Text);

void Text::Load(const nlohmann::json& j, LoadContext& ctx) {
  LoadGraphic(j, ctx);
  fields::Read(j, "text", text_, &ctx);
  int s;
  if (fields::Read(j, "fontSize", s, &ctx)) SetFontSize(s);
  std::string a;
  // Warns only when the field was read but its name could not be parsed.
  if (fields::Read(j, "alignment", a, &ctx) && !ParseTextAnchor(a, alignment_))
    ctx.Warn("unknown alignment \"" + a + "\"");
  fields::Read(j, "bold", bold_, &ctx);
}

}  // namespace eng
