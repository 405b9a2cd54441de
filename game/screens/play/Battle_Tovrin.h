#pragma once
#include "game/screens/play/BattlePanel.h"

namespace tovrin {

// The battle screen's panel of the Tovrin game type; it adds nothing to the common one.
class Battle_Tovrin : public BattlePanel {
  ENG_COMPONENT(Battle_Tovrin)
 public:
  void InitCtrl() override { BattlePanel::InitCtrl(); }
  void OnPreOpen() override { BattlePanel::OnPreOpen(); }
  void OnOpen() override { BattlePanel::OnOpen(); }
  void InitMsg() override { BattlePanel::InitMsg(); }
  void ClearMsg() override { BattlePanel::ClearMsg(); }
};

}  // namespace tovrin
