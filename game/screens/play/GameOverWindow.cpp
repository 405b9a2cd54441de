/*
 * Shows the end panel that belongs to the game type of the last run and forwards the window's
 * hooks to it. OnPreOpen calls SetGameType first, so the later hooks find their panel under
 * curGameType. A type without an entry in panelDic makes those hooks do nothing.
 */
#include "game/screens/play/GameOverWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/app/BattleCtrl.h"
#include "game/content/LocalAssetMgr.h"
#include "game/screens/play/EndPanel.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(GameOverWindow);

EndPanel* GameOverWindow::CurPanel() const {
  auto it = panelDic.find(curGameType);
  return it == panelDic.end() ? nullptr : it->second.get();
}

void GameOverWindow::OnPreOpen() {
  SetGameType();
  if (EndPanel* p = CurPanel()) p->OnPreOpen();
}

void GameOverWindow::OnOpen() {
  if (EndPanel* p = CurPanel()) p->OnOpen();
}
void GameOverWindow::InitMsg() {
  if (EndPanel* p = CurPanel()) p->InitMsg();
}
void GameOverWindow::ClearMsg() {
  if (EndPanel* p = CurPanel()) p->ClearMsg();
}

// Without a BattleCtrl the type is None: nothing is loaded, and panels already built are hidden.
void GameOverWindow::SetGameType() {
  BattleCtrl* battle = BattleCtrl::Instance();
  curGameType = battle ? battle->curGameType : GameType::None;
  if (curGameType != GameType::None && !panelDic.count(curGameType)) GetPanel();
  for (auto& [type, panel] : panelDic)
    if (panel) panel->gameObject().SetActive(type == curGameType);
}

void GameOverWindow::GetPanel() {
  const std::string name = EnumName(curGameType);
  // A type name X loads "X/End_X".
  PrefabPtr prefab = LocalAssetMgr::Instance().Load_UIPanel(name + "/End_" + name);
  if (!prefab) return;  // the loader has logged the path
  eng::GameObject* copy = prefab->Instantiate(&transform());
  // Only the Tovrin game type has an end panel.
  if (curGameType != GameType::Tovrin) return;
  EndPanel* panel = copy->GetComponent<EndPanel>();
  if (!panel) panel = copy->AddComponent<EndPanel>();
  // Called by hand before the panel is stored, so the hooks only ever reach a panel that has
  // looked up its parts.
  panel->InitCtrl();
  panelDic[curGameType] = eng::Ref<EndPanel>(panel);
}

}  // namespace tovrin
