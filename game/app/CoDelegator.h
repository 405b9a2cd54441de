#pragma once
#include <string>

#include "engine/core/Routine.h"
#include "game/app/Singleton.h"

namespace tovrin {

// The runner through which all of the game's multi-frame routines run, so that
// plain managers can start them too.
class CoDelegator : public SingletonMonoBehavior<CoDelegator, eng::RoutineRunner> {
  ENG_COMPONENT(CoDelegator)
 public:
  // Runs the routine at once up to its first wait; later steps on later frames.
  static eng::RoutineHandle Coroutine(eng::Routine routine, std::string name = {});
  static void StopCoroutineEx(eng::RoutineHandle handle);
  // The routine started from the coroutine frame at this address (Routine::address()).
  static void StopCoroutineEx(const void* routineAddress);
  static void StopCoroutineEx(const std::string& name);

  void Awake() override { CheckDuplicate(); }
};

}  // namespace tovrin
