#pragma once
#include <cstdint>
#include <memory>

#include "engine/assets/Resources.h"

namespace eng {

// What the mixer of a front end has to do, in order. A voice that runs out
// (a one-shot, a clip played without loop) ends on its own without a Stop.
struct AudioCommand {
  enum class Kind { Play, Stop };
  Kind kind = Kind::Play;
  uint64_t voice = 0;
  // Play only: what to mix and how loud to start.
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  float volume = 0;
};

}  // namespace eng
