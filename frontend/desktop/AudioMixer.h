#pragma once
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Resources.h"

namespace eng {
class AudioSystem;
}

namespace tovrin {

// Plays the world's voices through SDL_mixer: every Play command starts its
// clip on a free channel (looping ones loop), Stop commands halt theirs, and
// each frame every channel follows its voice's volume, so the sound switch
// and mute act at once. Clips become mixer chunks once: in the mix's own
// format they play in place, others are converted. Without an audio device the game stays silent and says so once.
class AudioMixer {
 public:
  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // False (and silent from then on) when no device opens.
  bool Open(std::string& why);
  bool ok() const { return open_; }
  // Drains the world's commands and follows the voices' volumes.
  void Update(eng::AudioSystem& audio);
  // Halts everything (focus lost on a phone would do the same).
  void HaltAll();
  // Holds every sound where it is (the app in the background), or lets them go on.
  void Pause(bool paused);

  int playingChannels() const;
  size_t chunkCount() const { return chunks_.size(); }
  long soundsStarted() const { return started_; }
  // "audio: pulseaudio, 12 sounds started" or "audio: off (why)".
  std::string Report() const;

 private:
  Mix_Chunk* Chunk(const std::shared_ptr<const eng::AudioClip>& clip);
  int StartChannel(Mix_Chunk* chunk, bool loop);

  struct Cached {
    std::shared_ptr<const eng::AudioClip> clip;  // held: a chunk may play its samples in place
    Mix_Chunk* chunk = nullptr;
  };
  bool open_ = false;
  int rate_ = 0, mixChannels_ = 0;  // the mix's format (16-bit samples)
  std::string why_;
  int channels_ = 0;
  long started_ = 0;
  std::unordered_map<const eng::AudioClip*, Cached> chunks_;
  struct Playing {
    int channel = -1;
    bool loop = false;
  };
  std::unordered_map<uint64_t, Playing> voiceChannel_;
  std::vector<uint64_t> channelVoice_;  // 0: free
};

}  // namespace tovrin
