/*
 * Turns a message id into its name by using the id as an index into a fixed table. The table has
 * to follow the enum's order with one entry per number; a name left out or swapped would make ids
 * report the wrong name without any error.
 */
#include "game/app/SendType.h"

namespace tovrin {

const char* EnumName(SendType t) {
  // The empty entry at index 0 stands in for the unused id 0, so an id indexes the table without
  // subtracting: GoldChange is 6 and names[6] is "GoldChange".
  static const char* names[] = {"",
                                "TimeUpdate",
                                "LoadingProgress",
                                "SignChane",
                                "GradeChange",
                                "ExpChange",
                                "GoldChange",
                                "ScoreChange",
                                "RoleChange",
                                "SignDayChange",
                                "TryUnLockItem",
                                "UnLockItemSuccess",
                                "UseItemChange",
                                "TaskComplete",
                                "TaskValueChange",
                                "StartBattle",
                                "TotalReset",
                                "CtrlDown",
                                "CtrlDrag",
                                "CtrlUp",
                                "UseSkinChange",
                                "SelectGame",
                                "SetCameraPos",
                                "SetRotCamera",
                                "ResetBattle",
                                "CollectCoin",
                                "LangChange",
                                "LevelProgress",
                                "OpenChest",
                                "NewChestKey",
                                "ShowChestClose",
                                "CloseChest",
                                "AddChestKey",
                                "TryOpenChest",
                                "CheatCompleteChest",
                                "AddLevelRewardGold",
                                "CollectLevelReward",
                                "LevelComplete",
                                "TovrinUpgradeMsg"};
  int i = static_cast<int>(t);
  // 38 is both the last id and the last index of the 39-entry table, so it must rise with each
  // message added. Without the check, a number cast to SendType, such as 39 or -1, would read
  // outside the array; here it gives an empty string.
  return i >= 1 && i <= 38 ? names[i] : "";
}

}  // namespace tovrin
