/*
 * Registers EndPanel, whose hooks are defined inline in the class.
 */
#include "game/screens/play/EndPanel.h"

#include "engine/assets/ComponentRegistry.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(EndPanel);

}  // namespace tovrin
