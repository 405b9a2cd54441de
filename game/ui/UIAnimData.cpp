#include "game/ui/UIAnimData.h"

#include "engine/tween/Tween.h"
#include "game/app/CoDelegator.h"

namespace tovrin {

namespace {
// Takes everything by value: the record may be gone when the delay ends.
eng::Routine PopIn(eng::Ref<eng::GameObject> target, float delay, float showTime, eng::Vec3 scale,
                   std::shared_ptr<eng::Tweener> out) {
  co_await eng::WaitSeconds{delay};
  if (eng::GameObject* go = target.get()) *out = eng::Tween::Scale(go->transform(), scale, showTime);
}
}  // namespace

void UIAnimData::Stop() {
  // A pop-in still waiting for its delay would otherwise start in the middle
  // of the next one.
  if (routine && CoDelegator::HasInstance()) CoDelegator::StopCoroutineEx(routine);
  routine = {};
  tweener->Kill(false);
}

void UIAnimData::OnOpen(eng::Vec3 s) {
  scale = s;
  Stop();
  if (!target) return;
  target->transform().SetLocalScale(eng::Vec3(0));
  routine = CoDelegator::Coroutine(PopIn(target, time, showTime, scale, tweener));
}

}  // namespace tovrin
