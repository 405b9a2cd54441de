#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/app/BroadcastCallBack.h"
#include "game/screens/play/MainPanel.h"
#include "game/screens/play/TovrinUpgradeBtn.h"

namespace tovrin {

// The main screen's panel of the Tovrin game type: the stick and offline
// upgrade buttons on top of the common parts.
class Main_Tovrin : public MainPanel {
  ENG_COMPONENT(Main_Tovrin)
 public:
  eng::Ref<eng::GameObject> btnStickLevel;    // "Root/btnStickLevel"
  eng::Ref<eng::GameObject> btnOfflineLevel;  // "Root/btnOffLineLevel"
  std::vector<std::shared_ptr<TovrinUpgradeBtn>> btnList;

  void InitCtrl() override;
  void OnPreOpen() override;
  void OnOpen() override {}
  void InitMsg() override;
  void ClearMsg() override;

  void RefreshList();
  void TovrinUpgradeMsg(Objs& objs);
  void GoldChange(Objs& objs);

  void OnDestroy() override;
};

}  // namespace tovrin
