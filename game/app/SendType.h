/*
 * Numbers the messages of the bus. The values run from 1 to 38 without gaps, and EnumName relies
 * on that to index its name table, so a new message takes the next number and needs a matching
 * table entry and a higher bound there.
 */
#pragma once

namespace tovrin {

// Message ids of the bus. There is no 0.
enum class SendType : int {
  TimeUpdate = 1,
  LoadingProgress = 2,
  SignChane = 3,
  GradeChange = 4,
  ExpChange = 5,
  GoldChange = 6,
  ScoreChange = 7,
  RoleChange = 8,
  SignDayChange = 9,
  TryUnLockItem = 10,
  UnLockItemSuccess = 11,
  UseItemChange = 12,
  TaskComplete = 13,
  TaskValueChange = 14,
  StartBattle = 15,
  TotalReset = 16,
  CtrlDown = 17,
  CtrlDrag = 18,
  CtrlUp = 19,
  UseSkinChange = 20,
  SelectGame = 21,
  SetCameraPos = 22,
  SetRotCamera = 23,
  ResetBattle = 24,
  CollectCoin = 25,
  LangChange = 26,
  LevelProgress = 27,
  OpenChest = 28,
  NewChestKey = 29,
  ShowChestClose = 30,
  CloseChest = 31,
  AddChestKey = 32,
  TryOpenChest = 33,
  CheatCompleteChest = 34,
  AddLevelRewardGold = 35,
  CollectLevelReward = 36,
  LevelComplete = 37,
  TovrinUpgradeMsg = 38,
};

const char* EnumName(SendType t);

}  // namespace tovrin
