#include "game/kit/WaitRequest.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Vesk {

void WaitRequest::Update() {
  if (waitTime > 0) waitTime -= eng::Time::deltaTime();
}

void WaitRequest::AddFailTime() {
  int n = m_requestCount;
  // No upper bound: after some 128 failures the wait becomes infinite.
  if (n > 0) waitTime += std::ldexp(1.0f, n - 1);
  m_requestCount = n + 1;
}

}  // namespace Vesk
