#include "frontend/desktop/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace tovrin {
namespace {
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 64;
// The game's sounds are 22.05 kHz mono, and nothing is panned: mixed in
// that format they play from their own samples, without a converted copy
// (the music alone would take 3.4 MB at 44.1 kHz stereo), and the mix costs
// a quarter. The system resamples the mix for the device.
constexpr int kMixRate = 22050;
constexpr int kMixChannels = 1;
constexpr int kBufferSamples = 512;  // about 23 ms
// The silent driver of scripted runs sleeps about a buffer's length between
// mixes and closing waits for it: a short buffer lets such a run end at once.
constexpr int kSilentBufferSamples = 128;

void Put32(std::vector<unsigned char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}

// The clip as a WAV file in memory; the mixer converts it to the device's format.
std::vector<unsigned char> Wav(const eng::AudioClip& c) {
  std::vector<unsigned char> b;
  uint32_t data = static_cast<uint32_t>(c.samples.size() * sizeof(short));
  uint16_t ch = static_cast<uint16_t>(std::clamp(c.channels, 1, 8));
  uint32_t rate = static_cast<uint32_t>(std::clamp(c.sampleRate, 1000, 192000));
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, ch);
  Put32(b, rate);
  Put32(b, rate * ch * 2);
  Put16(b, static_cast<uint16_t>(ch * 2));
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, data);
  size_t at = b.size();
  b.resize(at + data);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    auto v = static_cast<uint16_t>(c.samples[i]);
    b[at + 2 * i] = static_cast<unsigned char>(v);
    b[at + 2 * i + 1] = static_cast<unsigned char>(v >> 8);
  }
  return b;
}

}  // namespace

AudioMixer::~AudioMixer() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
  }
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::Open(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = why_ = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool silent = driver && std::strcmp(driver, "dummy") == 0;
  if (Mix_OpenAudio(kMixRate, AUDIO_S16SYS, kMixChannels, silent ? kSilentBufferSamples : kBufferSamples) != 0) {
    why = why_ = std::string("no audio device: ") + Mix_GetError();
    return false;
  }
  Uint16 format = 0;
  Mix_QuerySpec(&rate_, &format, &mixChannels_);
  if (format != AUDIO_S16SYS) rate_ = 0;  // every clip is converted then
  channels_ = Mix_AllocateChannels(kFirstChannels);
  channelVoice_.assign(static_cast<size_t>(channels_), 0);
  open_ = true;
  return true;
}

Mix_Chunk* AudioMixer::Chunk(const std::shared_ptr<const eng::AudioClip>& clip) {
  if (!clip || clip->samples.empty()) return nullptr;
  auto it = chunks_.find(clip.get());
  if (it != chunks_.end()) return it->second.chunk;  // (the entry holds the clip: its address stays its own)
  if (clip->sampleRate == rate_ && clip->channels == mixChannels_ &&
      clip->samples.size() * sizeof(short) <= 0x7fffffffu) {
    // In the mix's format: the chunk plays the clip's own samples, which the
    // entry keeps alive. The mixer only reads them (no effects are set).
    auto* samples = reinterpret_cast<Uint8*>(const_cast<short*>(clip->samples.data()));
    if (Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples, static_cast<Uint32>(clip->samples.size() * sizeof(short)))) {
      chunks_.emplace(clip.get(), Cached{clip, chunk});
      return chunk;
    }
  }
  std::vector<unsigned char> wav = Wav(*clip);
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  if (!chunk) {
    eng::log::Warning("cannot play the clip " + clip->name + ": " + Mix_GetError());
    return nullptr;
  }
  // The mixer converts into a buffer sized for its converter's worst case
  // (for the music, four times what the sound fills); keep what it fills.
  if (chunk->allocated && chunk->abuf && chunk->alen > 0) {
    if (auto* exact = static_cast<Uint8*>(SDL_malloc(chunk->alen))) {
      std::memcpy(exact, chunk->abuf, chunk->alen);
      SDL_free(chunk->abuf);
      chunk->abuf = exact;
    }
  }
  chunks_.emplace(clip.get(), Cached{clip, chunk});
  return chunk;
}

int AudioMixer::StartChannel(Mix_Chunk* chunk, bool loop) {
  int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (ch < 0 && channels_ < kMaxChannels) {
    channels_ = Mix_AllocateChannels(std::min(kMaxChannels, channels_ * 2));
    channelVoice_.resize(static_cast<size_t>(channels_), 0);
    ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  return ch;
}

void AudioMixer::Update(eng::AudioSystem& audio) {
  std::vector<eng::AudioCommand> cmds = audio.DrainCommands();
  if (!open_) return;
  for (const eng::AudioCommand& c : cmds) {
    if (c.kind == eng::AudioCommand::Kind::Play) {
      Mix_Chunk* chunk = Chunk(c.clip);
      if (!chunk) continue;
      int ch = StartChannel(chunk, c.loop);
      if (ch < 0 || ch >= channels_) continue;  // every channel busy: drop the sound
      ++started_;
      if (uint64_t old = channelVoice_[static_cast<size_t>(ch)]) voiceChannel_.erase(old);
      channelVoice_[static_cast<size_t>(ch)] = c.voice;
      voiceChannel_[c.voice] = Playing{ch, c.loop};
      Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(c.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    } else {
      auto it = voiceChannel_.find(c.voice);
      if (it == voiceChannel_.end()) continue;
      Mix_HaltChannel(it->second.channel);
      channelVoice_[static_cast<size_t>(it->second.channel)] = 0;
      voiceChannel_.erase(it);
    }
  }
  for (auto it = voiceChannel_.begin(); it != voiceChannel_.end();) {
    int ch = it->second.channel;
    bool live = audio.IsPlaying(it->first);
    // A loop the engine has forgotten (its source went away) must not play on;
    // a one-shot may finish its last milliseconds.
    if (!live && it->second.loop) Mix_HaltChannel(ch);
    if (!Mix_Playing(ch)) {
      channelVoice_[static_cast<size_t>(ch)] = 0;
      it = voiceChannel_.erase(it);
      continue;
    }
    if (live) {
      float v = std::clamp(audio.VoiceVolume(it->first), 0.0f, 1.0f);
      Mix_Volume(ch, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    }
    ++it;
  }
}

void AudioMixer::HaltAll() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
  voiceChannel_.clear();
}

int AudioMixer::playingChannels() const { return open_ ? Mix_Playing(-1) : 0; }

}  // namespace tovrin

namespace tovrin {

std::string AudioMixer::Report() const {
  if (!open_) return "audio: off (" + why_ + ")";
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::string("audio: ") + (driver ? driver : "?") + ", " + std::to_string(started_) + " sounds started";
}

void AudioMixer::Pause(bool paused) {
  if (!open_) return;
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

}  // namespace tovrin
