#pragma once
#include "game/app/BroadcastCallBack.h"
#include "game/ui/BaseWindow.h"

namespace tovrin {

// The still picture shown while the tables load.
class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
  ENG_COMPONENT(LoadingWindow)
 public:
  void InitMsg() override;
  void ClearMsg() override;
  void OnLoadingProgress(Objs& objs);
};

}  // namespace tovrin
