/*
 * Decides when to open the rating prompt from a saved count and the player's level; Init must load
 * the count before ShowRate, or the default 0 would read as never asked.
 */
#include "game/screens/meta/RateMgr.h"

#include "engine/sdk/RateDialog.h"
#include "game/app/BattleCtrl.h"
#include "game/app/LocalSave.h"
#include "game/economy/GradeMgr.h"
#include "game/screens/meta/RateWindow.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

void RateMgr::Init() { m_rateCount = LocalSave::GetInt(RATE_COUNT_KEY, 0); }

void RateMgr::SetRateCount(int v) {
  m_rateCount = v;
  LocalSave::SetInt(RATE_COUNT_KEY, v);
}

bool RateMgr::CanRate() const {
  BattleCtrl* battle = BattleCtrl::Instance();
  // Without a battle controller the level is looked up for GameType::None.
  const GameType type = battle ? battle->curGameType : GameType::None;
  return m_rateCount == 0 && GradeMgr::Instance().GetLv(type) > 2;
}

void RateMgr::ShowRate() {
  if (m_rateCount >= maxRate || !CanRate()) return;
  SetRateCount(m_rateCount + 1);
  WindowMgr::Instance().OpenWindow<RateWindow>();
}

void RateMgr::Rate() { eng::sdk::RateDialog::ShowRate(); }

}  // namespace tovrin
