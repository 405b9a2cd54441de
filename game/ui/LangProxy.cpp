/*
 * Registers the language label and loads its key; args is not read from the template.
 */
#include "game/ui/LangProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(LangProxy);

void LangProxy::Load(const nlohmann::json& f, eng::LoadContext& ctx) { eng::fields::Read(f, "key", key, &ctx); }

}  // namespace tovrin
