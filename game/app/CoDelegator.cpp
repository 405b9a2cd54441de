/*
 * Forwards routine starts and stops to the single scene runner, which Instance finds or creates on
 * demand; with no current world, a start returns an empty handle and a stop does nothing.
 */
#include "game/app/CoDelegator.h"

#include "engine/assets/ComponentRegistry.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(CoDelegator);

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

}  // namespace tovrin
