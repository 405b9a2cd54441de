/*
 * Runs the reward of a finished level and the chest turn that can follow it, driven by bus
 * messages. Completing a level rolls an image and a gold amount and raises the saved progress; a
 * full bar also grants the keys. Opening chests spends the keys, and the last key resets the
 * progress. Collecting pays the rolled gold through CurrencyMgr. Keys, gold and the opened count
 * live in memory only, while the progress and the first-open flag are saved.
 */
#include "game/economy/LevelRewardMgr.h"

#include "engine/core/Random.h"
#include "game/app/BattleCtrl.h"
#include "game/app/LocalSave.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/economy/CurrencyMgr.h"

namespace tovrin {

LevelRewardMgr::~LevelRewardMgr() {
  // The bus may outlive the manager (tests start over); it must not call a dead one.
  if (Send::Exists()) ClearMsg();
}

void LevelRewardMgr::Init() {
  // A save without this entry reads as 1, so a new player starts with the flag set.
  m_isFirstOpenChest = LocalSave::GetInt(IS_FIRST_OPEN_CHEST, 1) == 1;
  m_rewardProgress = LocalSave::GetInt(REWARD_PROGRESS, 0);
  InitMsg();
}

void LevelRewardMgr::Clear() { ClearMsg(); }

void LevelRewardMgr::InitMsg() {
  Send::RegisterMsg(SendType::AddChestKey, this, &LevelRewardMgr::OnAddChestKey);
  Send::RegisterMsg(SendType::TryOpenChest, this, &LevelRewardMgr::OnTryOpenChest);
  Send::RegisterMsg(SendType::CloseChest, this, &LevelRewardMgr::OnCloseChest);
  Send::RegisterMsg(SendType::LevelComplete, this, &LevelRewardMgr::OnLevelComplete);
  Send::RegisterMsg(SendType::CollectLevelReward, this, &LevelRewardMgr::OnCollectLevelReward);
  Send::RegisterMsg(SendType::AddLevelRewardGold, this, &LevelRewardMgr::OnAddLevelRewardGold);
  Send::RegisterMsg(SendType::CheatCompleteChest, this, &LevelRewardMgr::OnCheatCompleteChest);
}

void LevelRewardMgr::ClearMsg() {
  // Each entry pairs with one in InitMsg; a handler added there but not here would stay on the bus
  // after Clear.
  Send::UnregisterMsg(SendType::AddChestKey, this, &LevelRewardMgr::OnAddChestKey);
  Send::UnregisterMsg(SendType::TryOpenChest, this, &LevelRewardMgr::OnTryOpenChest);
  Send::UnregisterMsg(SendType::CloseChest, this, &LevelRewardMgr::OnCloseChest);
  Send::UnregisterMsg(SendType::LevelComplete, this, &LevelRewardMgr::OnLevelComplete);
  Send::UnregisterMsg(SendType::CollectLevelReward, this, &LevelRewardMgr::OnCollectLevelReward);
  Send::UnregisterMsg(SendType::AddLevelRewardGold, this, &LevelRewardMgr::OnAddLevelRewardGold);
  Send::UnregisterMsg(SendType::CheatCompleteChest, this, &LevelRewardMgr::OnCheatCompleteChest);
}

void LevelRewardMgr::SetRewardProgress(int v) {
  // Counting from 0 in steps of 11, nine levels reach 99 and the tenth would give 110, held here
  // at 100.
  m_rewardProgress = v > 100 ? 100 : v;
  LocalSave::SetInt(REWARD_PROGRESS, m_rewardProgress);
}

void LevelRewardMgr::SetIsFirstOpenChest(bool v) {
  m_isFirstOpenChest = v;
  LocalSave::SetInt(IS_FIRST_OPEN_CHEST, v ? 1 : 0);
}

int LevelRewardMgr::GetChestGold() const { return eng::Random::Range(MINI_CHEST_GOLD, MAX_CHEST_GOLD); }

void LevelRewardMgr::OnAddChestKey(Objs& objs) {
  // A refill replaces what is left rather than adding to it.
  SetKeyCount(DEFAULT_KEY_COUNT);
  m_isDouble = Arg<bool>(objs, 0, false);
  Send::SendMsg(SendType::NewChestKey);
}

void LevelRewardMgr::OnTryOpenChest(Objs& objs) {
  if (m_keyCount <= 0) return;
  SetKeyCount(m_keyCount - 1);
  // The last key sends ShowChestClose before its OpenChest, so listeners get the closing message
  // while that chest is still unanswered.
  if (m_keyCount == 0) {
    SetRewardProgress(0);
    Send::SendMsg(SendType::ShowChestClose);
  }
  m_openChstCount += 1;
  const int id = Arg<int>(objs, 0, -1);
  Send::SendMsg(SendType::OpenChest, Objs{id, m_keyCount, LevelRewardType::Gold});
}

void LevelRewardMgr::OnCloseChest(Objs&) {
  SetRewardProgress(0);
  m_openChstCount = 0;
}

void LevelRewardMgr::OnLevelComplete(Objs&) {
  m_openChstCount = 0;
  // The range leaves out its upper bound, hence the + 1 for images 1 to 5; the gold below is 18 to
  // 24 by the same rule.
  imgName = Util::Format("Success{0}", {std::to_string(eng::Random::Range(1, IMAGE_COUNT + 1))});
  rewardGold = eng::Random::Range(MINI_GOLD, MAX_GOLD);
  m_isDouble = false;
  // Must be taken before the progress moves, or the before and after fills would be equal.
  beforeRewardProgress = m_rewardProgress;
  // Equal bounds: the engine's range gives the lower one, always 11.
  SetRewardProgress(m_rewardProgress + eng::Random::Range(MINI_PROGRESS, MAX_PROGRESS));
  if (m_rewardProgress >= 100) SetKeyCount(DEFAULT_KEY_COUNT);
}

void LevelRewardMgr::OnCollectLevelReward(Objs&) {
  // Without a running battle the gold goes to the Tovrin wallet.
  BattleCtrl* ctrl = BattleCtrl::Instance();
  CurrencyMgr::Instance().AddCoin(ctrl ? ctrl->curGameType : GameType::Tovrin, rewardGold);
}

// Scales the pending amount, so it has to arrive before CollectLevelReward: 20 gold with factor 3
// pays 60. A message without a factor changes nothing.
void LevelRewardMgr::OnAddLevelRewardGold(Objs& objs) { rewardGold *= Arg<int>(objs, 0, 1); }

void LevelRewardMgr::OnCheatCompleteChest(Objs&) { SetRewardProgress(100); }

}  // namespace tovrin
