#pragma once
#include <string>

#include "engine/core/Routine.h"
#include "game/kit/SingletonMonoBehavior.h"

namespace Vesk {

// The kit's own routine runner, apart from the game's, so the kit needs
// nothing of the game. Made on first use on a scene object "CoDelegator".
class CoDelegator : public SingletonMonoBehavior<CoDelegator, eng::RoutineRunner> {
  ENG_COMPONENT(CoDelegator)
 public:
  // Runs the routine at once up to its first wait; later steps on later frames.
  static eng::RoutineHandle Coroutine(eng::Routine routine, std::string name = {});
  static void StopCoroutineEx(eng::RoutineHandle handle);
  // The routine whose coroutine frame is at this address (Routine::address()).
  static void StopCoroutineEx(const void* routineAddress);
  static void StopCoroutineEx(const std::string& name);

  void Awake() override;
};

}  // namespace Vesk
