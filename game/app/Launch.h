#pragma once
#include "engine/core/Routine.h"
#include "game/app/Singleton.h"

namespace tovrin {

// The launcher of the first scene: prepares the runner and the sound player,
// loads the tables and brings up every manager in order.
class Launch : public SingletonMonoBehavior<Launch> {
  ENG_COMPONENT(Launch)
 public:
  void Awake() override;
  void Start() override;
  eng::Routine InitClient();
  void InitLogic();
  // The managers of start-up, in their order (everything before the run controller).
  static void InitManagers();
  bool Started() const { return logicDone_; }

 private:
  bool logicDone_ = false;
};

}  // namespace tovrin
