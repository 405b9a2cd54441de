/*
 * Fills the strip of level icons with consecutive levels, starting at the first level of the
 * current block; InitCtrl collects the icons, and RefreshList does nothing visible until it has.
 */
#include "game/screens/meta/LevelPanel.h"

#include <climits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Util.h"
#include "game/economy/GradeMgr.h"
#include "game/screens/meta/LevelIconProxy.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(LevelPanel);

void LevelPanel::InitCtrl() {
  levelList.clear();
  eng::Transform* icons = transform().Find("levelIcons");
  if (!icons) {
    eng::log::Warning("LevelPanel: no levelIcons below " + gameObject().name());
    return;
  }
  for (int i = 0; i < icons->childCount(); ++i) {
    auto* icon = Util::AddMissingComponent<LevelIconProxy>(&icons->GetChild(i)->gameObject());
    // Called by hand right after the component is ensured, since Refresh and the hiding in
    // RefreshList use the references it fills.
    icon->InitCtrl();
    levelList.emplace_back(icon);
  }
}

void LevelPanel::RefreshList() {
  BattleCtrl* battle = BattleCtrl::Instance();
  const int curLv = GradeMgr::Instance().GetLv(battle ? battle->curGameType : GameType::None);
  // Level 7 gives 7 - 6 % 5 = 6 and level 5 gives 5 - 4 % 5 = 1, so a multiple of five closes its
  // block.
  const int start = curLv - (curLv - 1) % limitLv;
  for (size_t i = 0; i < levelList.size(); ++i) {
    LevelIconProxy* icon = levelList[i].get();
    // Added in 64 bits, because start plus i could overflow an int near INT_MAX.
    if (!icon) continue;
    // Past the largest level there is nothing to show: the icon is hidden.
    const long long lv = static_cast<long long>(start) + static_cast<long long>(i);
    const bool exists = lv <= INT_MAX;
    if (icon->go) icon->go->SetActive(exists);
    if (exists) icon->Refresh(static_cast<int>(lv), curLv);
  }
}

}  // namespace tovrin
