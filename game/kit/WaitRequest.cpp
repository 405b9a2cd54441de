#include "game/kit/WaitRequest.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Time.h"

namespace Vesk {

void WaitRequest::Update() {
  if (waitTime > 0) waitTime -= eng::Time::deltaTime();
}

void WaitRequest::AddFailTime() {
  int n = m_requestCount;
  if (n > 0) {
    // 2^(n-1), computed only while it is below the cap: it would reach
    // infinity after some 128 failures and the countdown could never end.
    float step = n - 1 < 16 ? std::ldexp(1.0f, n - 1) : MAX_FAIL_WAIT;
    waitTime = std::min(waitTime + step, MAX_FAIL_WAIT);
  }
  if (n < INT_MAX) m_requestCount = n + 1;
}

}  // namespace Vesk
