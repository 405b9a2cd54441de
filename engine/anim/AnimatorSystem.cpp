/*
 * Keeps a duplicate-free list of registered animators and evaluates the active ones each frame,
 * sweeping out empty references afterwards.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace eng {

void AnimatorSystem::Add(Animator& a) {
  for (auto& r : animators_)
    if (r.get() == &a) return;
  animators_.emplace_back(&a);
}

void AnimatorSystem::Remove(Animator& a) {
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r.get() == &a; });
}

void AnimatorSystem::AfterRoutines(float dt) {
  // A copy: an IK callback may enable, disable or destroy animators.
  std::vector<Ref<Animator>> list = std::move(pass_);
  list.assign(animators_.begin(), animators_.end());
  // Tested at each animator's turn, since callbacks of an earlier one may have disabled or
  // destroyed it.
  for (auto& r : list)
    if (Animator* a = r.get(); a && a->isActiveAndEnabled() && !a->IsDestroyRequested()) a->Evaluate(dt);
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
  list.clear();
  pass_ = std::move(list);
}

}  // namespace eng
