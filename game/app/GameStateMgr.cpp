/*
 * Moves the game from one screen to another. A switch records the old and new state, writes a
 * trace entry, closes the window groups and then opens what the new state needs; Battle also
 * starts the run. Nothing checks whether the requested state is already current, so asking for it
 * again repeats the whole switch and leaves preState equal to curState.
 */
#include "game/app/GameStateMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/app/BattleCtrl.h"
#include "game/app/BattleMgr.h"
#include "game/app/LoadingWindow.h"
#include "game/screens/play/TopWindow.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

const char* EnumName(GameState s) {
  switch (s) {
    case GameState::None: return "None";
    case GameState::Loading: return "Loading";
    case GameState::Select: return "Select";
    case GameState::Main: return "Main";
    case GameState::Battle: return "Battle";
    case GameState::GameOver: return "GameOver";
  }
  return "";
}

void GameStateMgr::SwitchState(GameState state) {
  preState = curState;
  curState = state;
  const char* to = EnumName(state);
  // A number outside the enum has an empty name, so the trace carries the number instead: state 9
  // is written as "9".
  eng::Trace::Emit("state", {{"from", EnumName(preState)}, {"to", *to ? to : std::to_string(static_cast<int>(state))}});
  // Closing has to come before the switch below, or it could take down the window just opened.
  for (int group = 0; group < kGameStateCount; ++group) WindowMgr::Instance().CloseGroupWindow(group);
  switch (state) {
    case GameState::None: break;
    case GameState::Loading: WindowMgr::Instance().OpenWindow<LoadingWindow>(); break;
    case GameState::Select: eng::log::Error(std::string("Undefined:") + EnumName(state)); break;
    case GameState::Main:
      if (TopWindow* top = TopWindow::Instance()) top->RefreshBtn(true, false, nullptr);
      WindowMgr::Instance().OpenWindow("MainWindow");
      break;
    case GameState::Battle:
      if (TopWindow* top = TopWindow::Instance()) top->RefreshBtn(false, false, nullptr);
      WindowMgr::Instance().OpenWindow("BattleWindow");
      // BattleMgr goes first, so code reached from BattleCtrl's start already reads its state as
      // Game.
      BattleMgr::Instance().StartBattle();
      if (BattleCtrl* battle = BattleCtrl::Instance()) battle->StartBattle();
      break;
    case GameState::GameOver: WindowMgr::Instance().OpenWindow("GameOverWindow"); break;
    default: eng::log::Error("Undefined:" + std::to_string(static_cast<int>(state))); break;
  }
}

}  // namespace tovrin
