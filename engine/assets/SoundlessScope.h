#pragma once
#include "engine/assets/Resources.h"

namespace eng {

// While it lives, audio clips come without their samples: for runs that
// have no sound output (headless runs, the level tools), which need only
// each clip's length.
class SoundlessScope {
 public:
  SoundlessScope() : was_(Resources::AudioSamples()) { Resources::SetAudioSamples(false); }
  ~SoundlessScope() { Resources::SetAudioSamples(was_); }
  SoundlessScope(const SoundlessScope&) = delete;
  SoundlessScope& operator=(const SoundlessScope&) = delete;

 private:
  bool was_;
};

}  // namespace eng
