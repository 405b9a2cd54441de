#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Object.h"

namespace eng {

class AudioSource;

// One sound started on a source: its main clip (Play) or a one-shot.
struct AudioVoice {
  uint64_t id = 0;
  Ref<AudioSource> source;
  std::string sourceName;  // the source's object, for records
  std::shared_ptr<const AudioClip> clip;
  bool oneShot = false;
  bool loop = false;
  float volumeScale = 1;       // a one-shot's own scale; 1 for the main voice
  float startVolume = 0;       // effective volume when it started (0 when muted)
  double startTime = 0;        // game seconds
  double startUnscaledTime = 0;
  int startFrame = 0;
};

}  // namespace eng
