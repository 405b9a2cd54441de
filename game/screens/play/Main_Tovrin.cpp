/*
 * Adds the stick and offline upgrade buttons to the common main panel. Each hook runs the
 * MainPanel part and then its own, except OnDestroy, which just drops the two message handlers.
 * Opening the panel, an upgrade message and a change of gold all lead to RefreshList, which makes
 * the buttons read their state again.
 */
#include "game/screens/play/Main_Tovrin.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/app/Send.h"
#include "game/app/Util.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(Main_Tovrin);

void Main_Tovrin::InitCtrl() {
  MainPanel::InitCtrl();
  eng::GameObject* self = &gameObject();
  btnStickLevel = eng::Ref<eng::GameObject>(Util::GetChild(self, "Root/btnStickLevel"));
  btnOfflineLevel = eng::Ref<eng::GameObject>(Util::GetChild(self, "Root/btnOffLineLevel"));
  // Emptied first, so that a second InitCtrl replaces the buttons instead of doubling them.
  btnList.clear();
  // Create returns an object even when the node is missing, which is why RefreshList can call each
  // entry without a null test.
  btnList.push_back(TovrinUpgradeBtn::Create(btnStickLevel.get(), TovrinUpgrade::Stick));
  btnList.push_back(TovrinUpgradeBtn::Create(btnOfflineLevel.get(), TovrinUpgrade::Offline));
}

void Main_Tovrin::OnPreOpen() {
  MainPanel::OnPreOpen();
  RefreshList();
}

void Main_Tovrin::InitMsg() {
  MainPanel::InitMsg();
  Send::RegisterMsg(SendType::TovrinUpgradeMsg, this, &Main_Tovrin::TovrinUpgradeMsg);
  Send::RegisterMsg(SendType::GoldChange, this, &Main_Tovrin::GoldChange);
}

void Main_Tovrin::ClearMsg() {
  MainPanel::ClearMsg();
  Send::UnregisterMsg(SendType::TovrinUpgradeMsg, this, &Main_Tovrin::TovrinUpgradeMsg);
  Send::UnregisterMsg(SendType::GoldChange, this, &Main_Tovrin::GoldChange);
}

// A panel that goes while its window is open leaves no handler behind.
void Main_Tovrin::OnDestroy() {
  Send::UnregisterMsg(SendType::TovrinUpgradeMsg, this, &Main_Tovrin::TovrinUpgradeMsg);
  Send::UnregisterMsg(SendType::GoldChange, this, &Main_Tovrin::GoldChange);
}

void Main_Tovrin::RefreshList() {
  for (auto& b : btnList) b->Refresh();
}

void Main_Tovrin::TovrinUpgradeMsg(Objs&) { RefreshList(); }
// Gold decides whether a level can be bought, so a new balance can change a button's icon and
// price text.
void Main_Tovrin::GoldChange(Objs&) { RefreshList(); }

}  // namespace tovrin
