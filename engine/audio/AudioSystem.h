#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/audio/AudioCommand.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/World.h"

namespace eng {

class AudioSource;

// The world's sounds: world.GetSystem<AudioSystem>(). Sources start and stop
// voices here; nothing is mixed in the engine. A front end drains the
// commands every frame and asks each live voice's current volume (it
// follows the source's volume and mute); a headless run reads started() to
// learn which sounds began, when, and how loud.
// Voices run on unscaled time: at the end of every frame a voice that is
// not looping ends once its clip's length has passed since it started.
class AudioSystem : public System {
 public:
  static constexpr size_t kMaxKept = 4096;  // started() and the command queue keep at most this many

  // Used by AudioSource. Returns the new voice's id.
  uint64_t StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, bool loop,
                      float volumeScale);
  void StopVoice(uint64_t id);
  void StopSource(const AudioSource& source);

  // Voices playing now, oldest first.
  const std::vector<AudioVoice>& voices() const { return voices_; }
  const AudioVoice* FindVoice(uint64_t id) const;
  bool IsPlaying(uint64_t id) const { return FindVoice(id) != nullptr; }
  int VoiceCount(const AudioSource* source = nullptr) const;
  // Current loudness of a live voice: its source's effective volume x its
  // scale; 0 once the voice or its source is gone.
  float VoiceVolume(uint64_t id) const;
  // Seconds since the voice started (wrapped for a loop); 0 when not playing.
  float VoiceTime(uint64_t id) const;

  // Every voice started, oldest first (the oldest are dropped past kMaxKept).
  // Voice ids only grow, so a recorder can poll for ids above the last it saw.
  const std::deque<AudioVoice>& started() const { return started_; }
  void ClearStarted() { started_.clear(); }
  // The play and stop commands since the last drain, in order.
  std::vector<AudioCommand> DrainCommands();
  size_t pendingCommands() const { return commands_.size(); }

  void EndOfFrame() override;

 private:
  void Push(AudioCommand c);
  double Now() const;

  World* world_ = nullptr;  // the world owning this system, known from the first voice
  uint64_t nextId_ = 1;
  std::vector<AudioVoice> voices_;
  std::deque<AudioVoice> started_;
  std::deque<AudioCommand> commands_;
};

}  // namespace eng
