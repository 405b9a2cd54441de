#include "game/kit/CoDelegator.h"

namespace Vesk {

// Not registered for templates: the game's runner already answers to the
// name "CoDelegator" there, and the kit's is only ever made on first use.

void CoDelegator::Awake() {
  CheckDuplicate();
  // A reward waiting out its short delay must not be lost to a scene load.
  if (!IsDestroyRequested() && !gameObject().IsDestroyRequested() && !gameObject().transform().parent())
    gameObject().world().DontDestroyOnLoad(&gameObject());
}

eng::RoutineHandle CoDelegator::Coroutine(eng::Routine routine, std::string name) {
  CoDelegator* r = Instance();
  if (!r) return {};
  return r->StartRoutine(std::move(routine), std::move(name));
}

void CoDelegator::StopCoroutineEx(eng::RoutineHandle handle) {
  if (auto* r = Instance()) r->StopRoutine(handle);
}
void CoDelegator::StopCoroutineEx(const void* address) {
  if (auto* r = Instance()) r->StopRoutine(address);
}
void CoDelegator::StopCoroutineEx(const std::string& name) {
  if (auto* r = Instance()) r->StopRoutinesNamed(name);
}

}  // namespace Vesk
