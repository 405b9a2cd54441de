#pragma once
#include "game/kit/RequestType.h"

namespace Vesk {

// Back-off state of one kind of ad load: how long until the next load of the
// kind may start, and how many loads of it have failed.
class WaitRequest {
 public:
  static constexpr float DELAY_TIME = 0.2f;
  // The longest wait a run of failures builds up: five minutes. The waits
  // grow 0, 1, 2, 4 ... 256 s and then stay at 300 s, so loads keep being
  // tried however long the network is away.
  static constexpr float MAX_FAIL_WAIT = 300.0f;

  explicit WaitRequest(RequestType type) : m_requestType(type) {}

  // Counts down by the frame's game time while above 0 (may dip just below).
  void Update();
  void AddDelayTime() { waitTime += DELAY_TIME; }
  // Waits 0 s after the first failure, then 1, 2, 4 ... s: 2^(n-1) with n
  // failures recorded before, and never more than MAX_FAIL_WAIT in all.
  void AddFailTime();
  void RemoveFailTime() {
    waitTime = 0;
    m_requestCount = 0;
  }
  bool IsReadyRequest() const { return waitTime <= 0; }

  float waitTime = 0;
  int RequestCount() const { return m_requestCount; }
  void SetRequestCount(int v) { m_requestCount = v; }
  RequestType CurType() const { return m_requestType; }

 private:
  int m_requestCount = 0;
  RequestType m_requestType;
};

}  // namespace Vesk
