/*
 * Shows or hides a list of effect nodes together; a nonzero delay makes m_Update hide them again
 * once that time has run.
 */
#include "game/player/RollerStickWheelFxProxy.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tovrin {

void RollerStickWheelFxProxy::Add(eng::GameObject* item) {
  if (!item) return;
  eng::Ref<eng::GameObject> ref(item);
  if (std::find(fxList.begin(), fxList.end(), ref) == fxList.end()) fxList.push_back(ref);
}

void RollerStickWheelFxProxy::SetActive(bool active, float delay) {
  curTime = 0;
  delayTime = delay;
  for (auto& r : fxList)
    if (eng::GameObject* go = r.get()) go->SetActive(active);
}

void RollerStickWheelFxProxy::m_Update() {
  if (delayTime == 0) return;
  curTime += eng::Time::deltaTime();
  // Passing 0 also clears the delay, which stops the countdown.
  if (curTime >= delayTime) SetActive(false, 0);
}

}  // namespace tovrin
