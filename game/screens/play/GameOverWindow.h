#pragma once
#include <map>

#include "engine/core/Object.h"
#include "game/app/GameType.h"
#include "game/ui/BaseWindow.h"

namespace tovrin {

class EndPanel;

// The end screen: the panel of the current game type shows the last run's result.
class GameOverWindow : public BaseWindowWrapper<GameOverWindow> {
  ENG_COMPONENT(GameOverWindow)
 public:
  GameType curGameType = GameType::None;
  std::map<GameType, eng::Ref<EndPanel>> panelDic;

  void InitCtrl() override {}
  void OnPreOpen() override;
  void OnOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void SetGameType();
  void GetPanel();

 private:
  EndPanel* CurPanel() const;
};

}  // namespace tovrin
