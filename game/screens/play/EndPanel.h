#pragma once
#include "game/app/Singleton.h"

namespace tovrin {

// Base of the end screen's per-game-type panels; its hooks do nothing.
class EndPanel : public SingletonMonoBehavior<EndPanel> {
  ENG_COMPONENT(EndPanel)
 public:
  virtual void InitCtrl() {}
  virtual void OnPreOpen() {}
  virtual void OnOpen() {}
  virtual void InitMsg() {}
  virtual void ClearMsg() {}
};

}  // namespace tovrin
