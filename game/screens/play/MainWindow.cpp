/*
 * Runs the screen that waits for the touch that starts a run. SetGameType reads the type from
 * BattleCtrl, has GetPanel build a panel for a type that has none yet, and activates the matching
 * entry of panelDic. The open and message hooks are passed on to curPanel, and a press on etCtrl
 * switches the game to Battle. While the window listens, a SelectGame message repeats the type
 * selection.
 */
#include "game/screens/play/MainWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "game/app/BattleCtrl.h"
#include "game/app/GameStateMgr.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/content/LocalAssetMgr.h"
#include "game/screens/play/MainPanel.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(MainWindow);

void MainWindow::InitCtrl() {
  eng::GameObject* self = &gameObject();
  etCtrl = eng::Ref<eng::EventTrigger>(Util::GetChildControl<eng::EventTrigger>(self, "etCtrl"));
  btnExit = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "btnExit"));
  if (!etCtrl) eng::log::Warning("MainWindow: no touch area at etCtrl; a tap cannot start a run");
}

void MainWindow::OnPreOpen() {
  // The type is settled first, because this call may create the very panel whose OnPreOpen runs
  // next.
  SetGameType();
  if (MainPanel* p = curPanel.get()) p->OnPreOpen();
}

void MainWindow::OnOpen() {
  if (MainPanel* p = curPanel.get()) p->OnOpen();
}

void MainWindow::InitMsg() {
  Send::RegisterMsg(SendType::SelectGame, this, &MainWindow::SelectGame);
  // A pointerListener_ of 0 means nothing is attached. The test keeps a repeated InitMsg from
  // adding a second listener, which would run PointerDown twice for one touch.
  if (etCtrl && !pointerListener_)
    pointerListener_ = Util::AddListener(etCtrl.get(), eng::PointerEventType::PointerDown,
                                         [this](const eng::PointerEventData& d) { PointerDown(d); });
  if (MainPanel* p = curPanel.get()) p->InitMsg();
}

void MainWindow::ClearMsg() {
  Send::UnregisterMsg(SendType::SelectGame, this, &MainWindow::SelectGame);
  Util::RemoveListener(etCtrl.get(), eng::PointerEventType::PointerDown, pointerListener_);
  pointerListener_ = 0;
  if (MainPanel* p = curPanel.get()) p->ClearMsg();
}

void MainWindow::OnDestroy() {
  Send::UnregisterMsg(SendType::SelectGame, this, &MainWindow::SelectGame);
  Util::RemoveListener(etCtrl.get(), eng::PointerEventType::PointerDown, pointerListener_);
  pointerListener_ = 0;
  BaseWindow::OnDestroy();
}

void MainWindow::SelectGame(Objs&) { SetGameType(); }

void MainWindow::SetGameType() {
  BattleCtrl* battle = BattleCtrl::Instance();
  curGameType = battle ? battle->curGameType : GameType::None;
  if (curGameType != GameType::None && !panelDic.count(curGameType)) GetPanel();
  // GetPanel is not called for GameType::None, so with that type no key matches and the panels are
  // all hidden.
  for (auto& [type, panel] : panelDic)
    if (panel) panel->gameObject().SetActive(type == curGameType);
}

void MainWindow::GetPanel() {
  const std::string name = EnumName(curGameType);
  // A type whose EnumName is X loads "X/Main_X". If the load fails, panelDic gets no entry, so the
  // next SetGameType tries again.
  PrefabPtr prefab = LocalAssetMgr::Instance().Load_UIPanel(name + "/Main_" + name);
  if (!prefab) return;  // the loader has logged the path
  eng::GameObject* copy = prefab->Instantiate(&transform());
  MainPanel* panel = copy->GetComponent<MainPanel>();
  if (!panel) panel = copy->AddComponent<MainPanel>();
  curPanel = eng::Ref<MainPanel>(panel);
  if (!panelDic.count(curGameType)) {
    panel->InitCtrl();
    panelDic[curGameType] = curPanel;
  }
}

void MainWindow::PointerDown(const eng::PointerEventData& data) {
  // The switch to Battle comes before the message, so a listener that registers during the switch
  // can still receive the position of this first touch.
  GameStateMgr::Instance().SwitchState(GameState::Battle);
  Send::SendMsg(SendType::CtrlDown, Objs{data.position});
}

}  // namespace tovrin
