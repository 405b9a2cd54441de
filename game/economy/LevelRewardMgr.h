#pragma once
#include <string>

#include "game/app/BroadcastCallBack.h"
#include "game/app/Singleton.h"
#include "game/economy/LevelRewardType.h"

namespace tovrin {

// The keys and counters of a chest turn, and the saved level-reward progress.
// It talks to the rest of the game only through the bus: AddChestKey grants a
// turn (three keys, doubled when a video paid for it), TryOpenChest spends a
// key and answers with OpenChest, CloseChest ends the turn.
class LevelRewardMgr : public Singleton<LevelRewardMgr> {
 public:
  static constexpr int IMAGE_COUNT = 5;
  static constexpr int MINI_GOLD = 18;
  static constexpr int MAX_GOLD = 25;
  static constexpr int MINI_PROGRESS = 11;
  static constexpr int MAX_PROGRESS = 11;
  static constexpr int MINI_CHEST_GOLD = 8;
  static constexpr int MAX_CHEST_GOLD = 45;
  static constexpr int SHOW_CHEST_NUM = 100;
  static constexpr int DEFAULT_KEY_COUNT = 3;
  static constexpr int CHEST_COUNT = 9;
  static constexpr const char* REWARD_PROGRESS = "REWARD_PROGRESS";
  static constexpr const char* IS_FIRST_OPEN_CHEST = "IS_FIRST_OPEN_CHEST";

  ~LevelRewardMgr() override;

  // Reads the saved progress, then registers the handlers.
  void Init();
  // Removes the handlers.
  void Clear();
  void InitMsg();
  void ClearMsg();

  int KeyCount() const { return m_keyCount; }
  void SetKeyCount(int v) { m_keyCount = v < 0 ? 0 : v; }
  bool IsDouble() const { return m_isDouble; }
  void SetIsDouble(bool v) { m_isDouble = v; }
  int OpenChestCount() const { return m_openChstCount; }
  void SetOpenChestCount(int v) { m_openChstCount = v; }
  int RewardProgress() const { return m_rewardProgress; }
  // Values above 100 are kept at 100; saved at once.
  void SetRewardProgress(int v);
  int RewardGold() const { return rewardGold; }
  void SetRewardGold(int v) { rewardGold = v; }
  const std::string& ImgName() const { return imgName; }
  void SetImgName(const std::string& v) { imgName = v; }
  bool IsFirstOpenChest() const { return m_isFirstOpenChest; }
  void SetIsFirstOpenChest(bool v);  // saved at once

  bool IsKeyEnough() const { return m_keyCount > 0; }
  bool IsOpenAllChest() const { return m_openChstCount > CHEST_COUNT - 1; }
  // A fresh payout for one chest: 8 to 44 coins.
  int GetChestGold() const;
  float GetRewardFill() const { return static_cast<float>(m_rewardProgress) / 100.0f; }
  float GetBeforeRewardFill() const { return static_cast<float>(beforeRewardProgress) / 100.0f; }
  bool IsShowChest() const { return m_rewardProgress >= SHOW_CHEST_NUM; }

  // Bus handlers.
  void OnAddChestKey(Objs& objs);         // [0] bool: the turn was paid by a video
  void OnTryOpenChest(Objs& objs);        // [0] int chest id, [1] int shown gold, [2] the chest's rect
  void OnCloseChest(Objs& objs);
  void OnLevelComplete(Objs& objs);
  void OnCollectLevelReward(Objs& objs);
  void OnAddLevelRewardGold(Objs& objs);  // [0] int factor
  void OnCheatCompleteChest(Objs& objs);

 private:
  int m_keyCount = 0;
  bool m_isDouble = false;
  int m_openChstCount = 0;
  int m_rewardProgress = 0;
  int beforeRewardProgress = 0;
  int rewardGold = 0;
  std::string imgName;
  bool m_isFirstOpenChest = true;
};

}  // namespace tovrin
