#pragma once
#include <map>

#include "engine/core/Object.h"
#include "game/app/GameType.h"
#include "game/ui/BaseWindow.h"

namespace tovrin {

class BattlePanel;

// The window of a run: the panel of the current game type, which reads the
// pointer and shows the level and the progress bar.
class BattleWindow : public BaseWindowWrapper<BattleWindow> {
  ENG_COMPONENT(BattleWindow)
 public:
  GameType curGameType = GameType::None;
  std::map<GameType, eng::Ref<BattlePanel>> panelDic;

  void InitCtrl() override {}
  void OnPreOpen() override;
  void OnOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void SetGameType();
  void GetPanel();

 private:
  BattlePanel* CurPanel() const;
};

}  // namespace tovrin
