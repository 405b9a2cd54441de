/*
 * Fills a window's settings from its template. Enum fields go through ReadEnum, which takes a
 * number or a name, and the rest through the engine's field reader. An absent or unusable enum
 * value keeps the field's default.
 */
#include "game/ui/WindowInfo.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(WindowInfo);

namespace {
// The position of a name in the table is the enum value: "Alpha" is found at index 3 and becomes
// OpenAnimType::Alpha. With count 6, the number 5 is taken, while 6 or -1 only gives a warning.
template <class E>
void ReadEnum(const nlohmann::json& f, const char* key, E& out, const char* const* names, int count,
              eng::LoadContext& ctx) {
  auto it = f.find(key);
  if (it == f.end()) return;
  if (it->is_number_integer()) {
    int v = *it;
    if (v >= 0 && v < count) out = static_cast<E>(v);
    else ctx.Warn(std::string("field \"") + key + "\" out of range");
    return;
  }
  if (it->is_string())
    for (int i = 0; i < count; ++i)
      if (*it == names[i]) {
        out = static_cast<E>(i);
        return;
      }
  ctx.Warn(std::string("field \"") + key + "\" has an unknown value " + it->dump());
}
}  // namespace

void WindowInfo::Load(const nlohmann::json& f, eng::LoadContext& ctx) {
  // Both tables must follow the order of their enums, and the counts passed below must match their
  // lengths.
  static const char* kinds[] = {"Normal", "Modal", "Tips", "System"};
  static const char* anims[] = {"None", "Position", "Scale", "Alpha", "ScaleAndAlpha", "Custom"};
  ReadEnum(f, "windowType", windowType, kinds, 4, ctx);
  ReadEnum(f, "animType", animType, anims, 6, ctx);
  ReadEnum(f, "closeAnimType", closeAnimType, anims, 6, ctx);
  eng::fields::Read(f, "animTime", animTime, &ctx);
  eng::fields::Read(f, "closeOnEmpty", closeOnEmpty, &ctx);
  eng::fields::Read(f, "mask", mask, &ctx);
  eng::fields::Read(f, "defaultPos", defaultPos, &ctx);
  eng::fields::Read(f, "openPos", openPos, &ctx);
  eng::fields::Read(f, "group", group, &ctx);
}

}  // namespace tovrin
