// The template loader: JSON text checked and parsed, expanded (nested
// templates come from resources/), then copied into a world.
#include <string_view>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "fuzz/FuzzTargets.h"

namespace tovrin::fuzz {

void TemplateSetUp() {
  QuietLog();
  eng::Resources::SetRoot(std::string(TOVRIN_SOURCE_DIR) + "/resources");
}

int Template(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto j = eng::Prefab::ParseText(text, "fuzz/input");
  if (!j) return 0;
  auto p = eng::Prefab::FromJson(*j, "fuzz/input");
  if (!p) return 0;
  eng::World world;
  p->Instantiate();
  world.Frame(1.0f / 60.0f);
  return 0;
}

}  // namespace tovrin::fuzz
