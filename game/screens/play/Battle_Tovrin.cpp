/*
 * Registers the component, whose hook overrides all forward to BattlePanel.
 */
#include "game/screens/play/Battle_Tovrin.h"

#include "engine/assets/ComponentRegistry.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(Battle_Tovrin);

}  // namespace tovrin
