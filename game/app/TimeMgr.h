#pragma once
#include <cstdint>
#include <string>

#include "game/app/Singleton.h"

namespace tovrin {

class TimeMgr : public Singleton<TimeMgr> {
 public:
  void Init() {}
  void Clear() {}
  // Time since 1970-01-01 UTC, in whole seconds (true) or milliseconds
  // (false), rounded to nearest, halves to even.
  static int64_t GetTimeStamp(bool bflag);
  // Same, for a given time in milliseconds since the epoch (fractional allowed).
  static int64_t StampFromMillis(double millis, bool bflag);
  std::string GetTimeDesc() const;
  // Headless and test runs pin the clock so that runs repeat exactly;
  // a negative value returns to the system clock.
  static void SetFixedClockMillis(double millis);
  static double NowMillis();
};

}  // namespace tovrin
