#pragma once
#include "game/app/Singleton.h"

namespace tovrin {

// Asks once in the life of an installation, from level 3 on, whether the
// player likes the game; the count is saved before the question shows, so it
// never comes back whatever the answer.
class RateMgr : public Singleton<RateMgr> {
 public:
  static constexpr const char* RATE_COUNT_KEY = "RateCount";
  const int maxRate = 1;

  // Reads the saved count (0 when none).
  void Init();
  void Clear() {}

  int RateCount() const { return m_rateCount; }
  void SetRateCount(int v);  // saved at once

  // Never shown yet, and the current game type is past level 2.
  bool CanRate() const;
  // Called on every reset between runs: opens the prompt when it is due.
  void ShowRate();
  // Hands over to the platform's rating dialog.
  void Rate();

 private:
  int m_rateCount = 0;
};

}  // namespace tovrin
