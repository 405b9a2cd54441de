/*
 * Registers the WorldText component and fills it from JSON; size goes through SetSize, so a value
 * of -2 is stored as 0.
 */
#include "engine/ui/WorldText.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace eng {
ENG_REGISTER_COMPONENT(WorldText);

void WorldText::Load(const nlohmann::json& j, LoadContext& ctx) {
  fields::Read(j, "text", text_, &ctx);
  fields::Read(j, "color", color_, &ctx);
  float s;
  if (fields::Read(j, "size", s, &ctx)) SetSize(s);
  fields::Read(j, "bold", bold_, &ctx);
  fields::Read(j, "outline", outline_, &ctx);
}

}  // namespace eng
