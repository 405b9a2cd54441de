#pragma once
#include <map>
#include <string>

#include "engine/core/Object.h"
#include "game/app/Singleton.h"

namespace eng {
class AudioSource;
}

namespace tovrin {

// Plays sound effects by name, at most once per playCD seconds of game time
// for each name, and looping music; lives on the launcher's object.
class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
  ENG_COMPONENT(SoundMgr)
 public:
  eng::Ref<eng::AudioSource> soundSource;  // child "soundGo": one-shot effects
  eng::Ref<eng::AudioSource> bgSource;     // child "musicBg": looping music
  std::map<std::string, double> playRecord;  // game time each name last played
  float playCD = 0.1f;

  // Plays "Sound/" + _name once, unless the same name played less than playCD ago.
  void PlaySound(const std::string& _name);
  // Plays "Sound/" + _name looping on the music source.
  void PlayMusic(const std::string& _name);
  // Volume of the music or of the effects: 0 when close, else vol.
  void SetMusicVol(float vol, bool close);
  void SetSoundVo(float vol, bool close);
  // Length in seconds of the current music clip (0 without one).
  float GetMusicLength() const;
  // A looping effect ("grind" while a wheel rides a rail) on its own source:
  // on starts "Sound/" + _name unless it already plays, off stops it.
  void SetLoop(const std::string& _name, bool on);
  const std::string& loopName() const { return loopName_; }

  void Start() override;

 private:
  // The sources are made on the first frame; a call that comes earlier makes them then.
  void EnsureSources();
  eng::AudioSource* MakeSource(const char* name, bool loop);
  // Every sound that starts is told to the trace as a "sound" event.
  static void Started(const std::string& name);

  eng::Ref<eng::AudioSource> loopSource_;  // child "loopGo"
  std::string loopName_;
  float soundVolume_ = 1;
};

}  // namespace tovrin
