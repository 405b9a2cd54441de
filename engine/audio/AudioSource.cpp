/*
 * Turns calls on a component into voices of the world's AudioSystem. The source keeps its settings
 * and the id of its main voice; the system owns the voices and finds the rest by their source.
 * Starting a voice goes through CanPlay first, while stopping and querying also work on a disabled
 * source.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {
ENG_REGISTER_COMPONENT(AudioSource);

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

bool AudioSource::CanPlay(const char* what) {
  if (owner_ && isActiveAndEnabled()) return true;
  log::Warning(std::string("AudioSource on \"") + (owner_ ? name() : std::string("?")) + "\": " + what +
               " on a disabled or inactive source plays nothing");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  auto& sys = gameObject().world().GetSystem<AudioSystem>();
  // Stops only the main voice, so one-shots play on. This precedes the clip check: Play without a
  // clip still silences the old sound. An id whose voice has already ended is ignored by
  // StopVoice.
  if (mainVoice_) sys.StopVoice(mainVoice_);
  mainVoice_ = 0;
  if (!clip_) return;
  mainVoice_ = sys.StartVoice(*this, clip_, false, loop_, 1.0f);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
  if (!c) {
    log::Warning("AudioSource on \"" + (owner_ ? name() : std::string("?")) + "\": PlayOneShot without a clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  // The returned id is not kept, so this source can end a one-shot early only through Stop, which
  // ends all its voices.
  gameObject().world().GetSystem<AudioSystem>().StartVoice(*this, std::move(c), true, false, volumeScale);
}

void AudioSource::Stop() {
  mainVoice_ = 0;
  if (!owner_) return;
  if (auto* sys = gameObject().world().FindSystem<AudioSystem>()) sys->StopSource(*this);
}

bool AudioSource::isPlaying() const {
  if (!owner_) return false;
  auto* sys = gameObject().world().FindSystem<AudioSystem>();
  return sys && sys->VoiceCount(this) > 0;
}

float AudioSource::time() const {
  if (!owner_ || !mainVoice_) return 0;
  auto* sys = gameObject().world().FindSystem<AudioSystem>();
  return sys ? sys->VoiceTime(mainVoice_) : 0.0f;
}

// Play goes through CanPlay, so the source must already count as active and enabled when this
// runs.
void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Load(const nlohmann::json& f, LoadContext& ctx) {
  bool en = enabled();
  if (fields::Read(f, "enabled", en, &ctx)) SetEnabled(en);
  std::string path;
  if (fields::Read(f, "clip", path, &ctx)) {
    // Assigned even when loading fails, so a bad path leaves the source without a clip.
    clip_ = Resources::LoadAudio(path);
    if (!clip_) ctx.Warn("audio clip \"" + path + "\" not found");
  }
  float v;
  if (fields::Read(f, "volume", v, &ctx)) SetVolume(v);
  fields::Read(f, "loop", loop_, &ctx);
  fields::Read(f, "mute", mute_, &ctx);
  fields::Read(f, "playOnAwake", playOnAwake_, &ctx);
}

}  // namespace eng
