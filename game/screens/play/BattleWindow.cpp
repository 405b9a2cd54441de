/*
 * Keeps one BattlePanel per game type and forwards the window's hooks to the current one.
 * OnPreOpen selects the panel through SetGameType, and GetPanel builds it on first need. InitMsg
 * and ClearMsg both look it up by curGameType, so the type must not change between them.
 */
#include "game/screens/play/BattleWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/app/BattleCtrl.h"
#include "game/content/LocalAssetMgr.h"
#include "game/screens/play/BattlePanel.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(BattleWindow);

BattlePanel* BattleWindow::CurPanel() const {
  auto it = panelDic.find(curGameType);
  return it == panelDic.end() ? nullptr : it->second.get();
}

void BattleWindow::OnPreOpen() {
  SetGameType();
  if (BattlePanel* p = CurPanel()) p->OnPreOpen();
}

void BattleWindow::OnOpen() {
  if (BattlePanel* p = CurPanel()) p->OnOpen();
}
void BattleWindow::InitMsg() {
  if (BattlePanel* p = CurPanel()) p->InitMsg();
}
void BattleWindow::ClearMsg() {
  if (BattlePanel* p = CurPanel()) p->ClearMsg();
}

void BattleWindow::SetGameType() {
  BattleCtrl* battle = BattleCtrl::Instance();
  curGameType = battle ? battle->curGameType : GameType::None;
  if (curGameType != GameType::None && !panelDic.count(curGameType)) GetPanel();
  // With type None, or after a failed load, no panel matches and all of them are hidden.
  for (auto& [type, panel] : panelDic)
    if (panel) panel->gameObject().SetActive(type == curGameType);
}

void BattleWindow::GetPanel() {
  const std::string name = EnumName(curGameType);
  // The type name is both folder and suffix: a name X loads "X/Battle_X".
  PrefabPtr prefab = LocalAssetMgr::Instance().Load_UIPanel(name + "/Battle_" + name);
  if (!prefab) return;  // the loader has logged the path
  eng::GameObject* copy = prefab->Instantiate(&transform());
  BattlePanel* panel = copy->GetComponent<BattlePanel>();
  if (!panel) panel = copy->AddComponent<BattlePanel>();
  panel->InitCtrl();
  panelDic[curGameType] = eng::Ref<BattlePanel>(panel);
}

}  // namespace tovrin
