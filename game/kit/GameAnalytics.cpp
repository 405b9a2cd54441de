/*
 * Builds event names and parameters and passes them to AppEventsMgr through the Log_Event
 * overloads. Each ad event is sent twice, once under a name prefixed with the ad type and once as
 * a total over the types. World events carry the level as a range label from IsBelongRange instead
 * of the number itself.
 */
#include "game/kit/GameAnalytics.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"

namespace Vesk {
namespace {

std::string Decimal(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof(buf), v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string GameAnalytics::GetAdDes(const std::string& key, ADType adType) {
  return std::string(EnumName(adType)) + "_" + key;
}

void GameAnalytics::Log_AD_Click(ADType t) {
  Log_Event(GetAdDes("Reward_Click", t));
  Log_Event("Total_Reward_Click");
}
void GameAnalytics::Log_AD_Done(ADType t) {
  Log_Event(GetAdDes("Reward_Done", t));
  Log_Event("Total_Reward_Done");
}
void GameAnalytics::Log_AD_DisPlay(ADType t) {
  Log_Event(GetAdDes("Reward_Display", t));
  Log_Event("Total_Reward_Display");
}
void GameAnalytics::Log_AD_Click_Win(ADType t) {
  Log_Event(GetAdDes("Reward_ClickWin", t));
  Log_Event("Total_Reward_ClickWin");
}

void GameAnalytics::Log_Level_Achieved(int level) { Log_Event("level_achieved", level, "level_achieved"); }

void GameAnalytics::LogWorld(const char* what, int worldID, int level) {
  // Ranges are 5 levels wide up to level 100 and 10 wide above it: level 100 gives "96_100" and
  // level 101 gives "101_110".
  std::string range = IsBelongRange(level, level <= 100 ? 5 : 10);
  Log_Event("world_" + std::to_string(worldID) + "_" + what, range, "level_range");
}
void GameAnalytics::Log_World_Unlock(int worldID, int level) { LogWorld("unlock", worldID, level); }
void GameAnalytics::Log_World_Completed(int worldID, int level) { LogWorld("completed", worldID, level); }

void GameAnalytics::Log_Event(const std::string& eventName) {
  AppEventsMgr::Instance().Log_Event(eventName, std::nullopt, std::nullopt);
}
void GameAnalytics::Log_Event(const std::string& eventName, std::optional<AppEventsMgr::Value> value,
                              std::optional<std::string> param) {
  AppEventsMgr::Instance().Log_Event(eventName, std::move(value), std::move(param));
}
void GameAnalytics::Log_Event(const std::string& eventName, std::optional<AppEventsMgr::Params> value) {
  AppEventsMgr::Instance().Log_Event(eventName, std::move(value));
}

std::string GameAnalytics::IsBelongRange(int num, int growth) {
  if (growth <= 0) {
    eng::log::Error("IsBelongRange: the range width must be above 0");
    return "";
  }
  long long q = num / growth;
  // A multiple of growth closes the range below it, hence the step back: (10, 5) has q = 2 and k =
  // 1, giving "6_10", while (11, 5) keeps k = 2, giving "11_15".
  long long k = (num % growth == 0) ? q - 1 : q;
  // The bounds are worked out in long long because the upper one can pass INT_MAX when num is
  // close to it.
  long long g = growth;
  return std::to_string(k * g + 1) + "_" + std::to_string((k + 1) * g);
}

std::string GameAnalytics::IsBelongRange(float num, float growth) {
  if (!(growth > 0) || !std::isfinite(num) || !std::isfinite(growth)) {
    eng::log::Error("IsBelongRange: needs a finite number and a range width above 0");
    return "";
  }
  // Unlike in the int overload, a multiple opens its range here: (10, 5) gives "10_15".
  float a = std::floor(num / growth);
  return Decimal(a * growth) + "_" + Decimal((a + 1) * growth);
}

}  // namespace Vesk
