/*
 * Supplies wall-clock time as milliseconds, as a rounded stamp or as local date text, all read
 * through NowMillis so that a pinned clock governs them together.
 */
#include "game/app/TimeMgr.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace tovrin {
namespace {
// Below zero means not pinned; 0 is itself a valid pinned time, the epoch.
double g_fixedMillis = -1;
}

void TimeMgr::SetFixedClockMillis(double millis) { g_fixedMillis = millis; }

double TimeMgr::NowMillis() {
  if (g_fixedMillis >= 0) return g_fixedMillis;
  using namespace std::chrono;
  // Counting in microseconds keeps the fraction of a millisecond through the division.
  return static_cast<double>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

int64_t TimeMgr::StampFromMillis(double millis, bool bflag) {
  double v = bflag ? millis / 1000.0 : millis;
  // In seconds, 2500 ms gives 2 and 3500 ms gives 4.
  return static_cast<int64_t>(std::nearbyint(v));  // default rounding: halves to even
}

int64_t TimeMgr::GetTimeStamp(bool bflag) { return StampFromMillis(NowMillis(), bflag); }

std::string TimeMgr::GetTimeDesc() const {
  // The cast drops the fraction where GetTimeStamp rounds: at 1999 ms this uses second 1, while
  // the stamp is 2.
  std::time_t t = static_cast<std::time_t>(NowMillis() / 1000.0);
  char buf[64];
  std::tm tmv{};
  localtime_r(&t, &tmv);
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tmv);
  return buf;
}

}  // namespace tovrin
