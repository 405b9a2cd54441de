#pragma once
#include <cstdint>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/Component.h"

namespace eng {

// Plays sounds through the world's AudioSystem. Play() starts the clip as
// the source's main voice (restarting it if it plays); PlayOneShot adds an
// overlapping voice that neither loops nor replaces anything; Stop() ends
// every voice of the source, and so does disabling it or deactivating its
// object. Volume and mute act live on all its voices. loop applies from the
// next Play(). A source that is disabled or inactive plays nothing (a
// warning says so).
//
// Template fields: "clip" (resource path, e.g. "Sound/click"), "volume",
// "loop", "mute", "playOnAwake" (play the clip whenever the source becomes
// enabled and active), "enabled".
class AudioSource : public Behaviour {
  ENG_COMPONENT(AudioSource)
 public:
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> c) { clip_ = std::move(c); }
  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  bool loop() const { return loop_; }
  void SetLoop(bool v) { loop_ = v; }
  bool mute() const { return mute_; }
  void SetMute(bool v) { mute_ = v; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  // What the mixer applies: 0 when muted, else volume().
  float effectiveVolume() const { return mute_ ? 0.0f : volume_; }

  void Play();
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  void Stop();
  // Any voice of this source still playing.
  bool isPlaying() const;
  // Seconds into the main voice (wrapped when looping); 0 when it is not playing.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  bool CanPlay(const char* what);

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  uint64_t mainVoice_ = 0;
};

}  // namespace eng
