#pragma once
#include <optional>
#include <string>

#include "game/kit/ADType.h"
#include "game/kit/AppEventsMgr.h"
#include "game/kit/Singleton.h"

namespace Vesk {

// Composes the names and parameters of the game's analytics events.
class GameAnalytics : public Singleton<GameAnalytics> {
 public:
  void Init() {}
  void Clear() {}
  void ShowFsAd(int type) {}
  void ShowRvAd(int type) {}

  void Log_AD_Click(ADType adType);
  void Log_AD_Done(ADType adType);
  void Log_AD_DisPlay(ADType adType);
  void Log_AD_Click_Win(ADType adType);
  void Log_Level_Achieved(int level);
  void Log_World_Unlock(int worldID, int level);
  void Log_World_Completed(int worldID, int level);

  void Log_Event(const std::string& eventName);
  void Log_Event(const std::string& eventName, std::optional<AppEventsMgr::Value> value,
                 std::optional<std::string> param);
  void Log_Event(const std::string& eventName, std::optional<AppEventsMgr::Params> value);

  // "FreeUpgrade_Reward_Click" for (Reward_Click, FreeUpgrade).
  static std::string GetAdDes(const std::string& key, ADType adType);
  // The range of width growth holding num, counted from 1: "6_10" for (10, 5).
  // A growth of 0 or less has no ranges: "" and an error.
  static std::string IsBelongRange(int num, int growth);
  // a = floor(num / growth): "a*growth_(a+1)*growth".
  static std::string IsBelongRange(float num, float growth);

 private:
  void LogWorld(const char* what, int worldID, int level);
};

}  // namespace Vesk
