/*
 * Keeps the list of live voices and turns starts and early stops into commands for the mixer.
 * StartVoice enters a voice in the command queue, the history and the live list; StopVoice takes
 * it off the live list and queues a Stop. Volume and time are worked out on request from the
 * source and the clock, so voices need no update each frame.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace eng {

double AudioSystem::Now() const {
  World* w = world_ ? world_ : World::Current();
  return w ? w->unscaledTime() : 0.0;
}

// When the queue is full the oldest commands go first, which bounds memory in a run that never
// drains them.
void AudioSystem::Push(AudioCommand c) {
  commands_.push_back(std::move(c));
  while (commands_.size() > kMaxKept) commands_.pop_front();
}

uint64_t AudioSystem::StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
                                 bool loop, float volumeScale) {
  AudioVoice v;
  v.id = nextId_++;
  v.source = Ref<AudioSource>(&source);
  v.sourceName = source.name();
  v.clip = std::move(clip);
  v.oneShot = oneShot;
  // A one-shot never loops, whatever the caller passes.
  v.loop = loop && !oneShot;
  v.volumeScale = std::max(volumeScale, 0.0f);
  // A muted source still gets a voice, started at 0, so unmuting makes it heard partway through.
  v.startVolume = source.effectiveVolume() * v.volumeScale;
  World& w = source.gameObject().world();
  world_ = &w;
  v.startTime = w.time();
  v.startUnscaledTime = w.unscaledTime();
  v.startFrame = w.frameCount();
  Push({AudioCommand::Kind::Play, v.id, v.clip, v.loop, v.startVolume});
  started_.push_back(v);
  while (started_.size() > kMaxKept) started_.pop_front();
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioSystem::StopVoice(uint64_t id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const AudioVoice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  voices_.erase(it);
  Push({AudioCommand::Kind::Stop, id, nullptr, false, 0});
}

void AudioSystem::StopSource(const AudioSource& source) {
  // Ids are gathered first because StopVoice erases from voices_, which would invalidate the loop
  // over it.
  std::vector<uint64_t> ids;
  for (auto& v : voices_)
    if (v.source.get() == &source) ids.push_back(v.id);
  for (uint64_t id : ids) StopVoice(id);
}

const AudioVoice* AudioSystem::FindVoice(uint64_t id) const {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

int AudioSystem::VoiceCount(const AudioSource* source) const {
  if (!source) return static_cast<int>(voices_.size());
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [&](const AudioVoice& v) { return v.source.get() == source; }));
}

float AudioSystem::VoiceVolume(uint64_t id) const {
  const AudioVoice* v = FindVoice(id);
  if (!v) return 0;
  const AudioSource* s = v->source.get();
  return s ? s->effectiveVolume() * v->volumeScale : 0.0f;
}

float AudioSystem::VoiceTime(uint64_t id) const {
  const AudioVoice* v = FindVoice(id);
  if (!v) return 0;
  float t = static_cast<float>(Now() - v->startUnscaledTime);
  float len = v->clip ? v->clip->length() : 0.0f;
  // A looping 2 s clip started 5 s ago reports 1 s. The length test avoids fmod by zero.
  if (v->loop && len > 0) t = std::fmod(t, len);
  return t;
}

std::vector<AudioCommand> AudioSystem::DrainCommands() {
  std::vector<AudioCommand> out(std::make_move_iterator(commands_.begin()), std::make_move_iterator(commands_.end()));
  commands_.clear();
  return out;
}

void AudioSystem::EndOfFrame() {
  const double now = Now();
  std::vector<uint64_t> orphans;
  // Voices that ran their length leave without a Stop, as the mixer ends those itself. Orphans
  // stay in the list for now: StopVoice must still find them to queue their Stop, and may not
  // erase while erase_if is walking the vector. A voice without a clip counts as 0 s long.
  std::erase_if(voices_, [&](const AudioVoice& v) {
    if (!v.source) {
      orphans.push_back(v.id);
      return false;
    }
    if (v.loop) return false;
    float len = v.clip ? v.clip->length() : 0.0f;
    return now - v.startUnscaledTime >= len;
  });
  // A source that vanished without being disabled first still silences its voices.
  for (uint64_t id : orphans) StopVoice(id);
}

}  // namespace eng
