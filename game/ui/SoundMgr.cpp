/*
 * Plays clips loaded by name through up to three child audio sources: music, one-shot effects and
 * one looping effect. The first two are made together by EnsureSources, the loop source only when
 * a loop first starts. soundVolume_ is shared by both effect sources, while music has its own
 * volume.
 */
#include "game/ui/SoundMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/content/LocalAssetMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(SoundMgr);

void SoundMgr::Start() { EnsureSources(); }

eng::AudioSource* SoundMgr::MakeSource(const char* name, bool loop) {
  eng::GameObject* go = gameObject().world().CreateObject(name, &transform());
  auto* source = go->AddComponent<eng::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetLoop(loop);
  return source;
}

void SoundMgr::EnsureSources() {
  if (!bgSource) bgSource = eng::Ref<eng::AudioSource>(MakeSource("musicBg", true));
  if (!soundSource) soundSource = eng::Ref<eng::AudioSource>(MakeSource("soundGo", false));
}

void SoundMgr::PlaySound(const std::string& _name) {
  double now = eng::Time::time();
  auto it = playRecord.find(_name);
  // With playCD at 0.1, a name played at 5.00 is refused at 5.05 and plays again at 5.12. A
  // refused call does not renew the record, so steady requests still sound at intervals.
  if (it != playRecord.end() && now - it->second < playCD) return;
  playRecord[_name] = now;
  // A missing clip still counts for the guard; the loader has logged it.
  ClipPtr clip = LocalAssetMgr::Instance().Load_Music(_name);
  if (!clip) return;
  EnsureSources();
  soundSource->PlayOneShot(clip);
  Started(_name);
}

void SoundMgr::Started(const std::string& name) { eng::Trace::Emit("sound", {{"name", name}}); }

// There is one loop source, so a new name replaces the running loop, and switching off a name that
// is not the current one changes nothing. A clip that fails to load leaves the running loop alone.
void SoundMgr::SetLoop(const std::string& _name, bool on) {
  if (!on) {
    if (loopName_ == _name && loopSource_) loopSource_->Stop();
    if (loopName_ == _name) loopName_.clear();
    return;
  }
  if (loopName_ == _name) return;
  ClipPtr clip = LocalAssetMgr::Instance().Load_Music(_name);
  if (!clip) return;
  if (!loopSource_) loopSource_ = eng::Ref<eng::AudioSource>(MakeSource("loopGo", true));
  loopSource_->SetClip(clip);
  loopSource_->SetLoop(true);
  // SetSoundVo reaches this source only once it exists, so a loop first started while effects are
  // muted must take the stored volume here.
  loopSource_->SetVolume(soundVolume_);
  loopSource_->Play();
  loopName_ = _name;
  Started(_name);
}

void SoundMgr::PlayMusic(const std::string& _name) {
  ClipPtr clip = LocalAssetMgr::Instance().Load_Music(_name);
  if (!clip) return;
  EnsureSources();
  bgSource->SetClip(clip);
  bgSource->SetLoop(true);
  bgSource->Play();
  Started(_name);
}

void SoundMgr::SetMusicVol(float vol, bool close) {
  EnsureSources();
  bgSource->SetVolume(close ? 0.0f : vol);
}

void SoundMgr::SetSoundVo(float vol, bool close) {
  EnsureSources();
  soundVolume_ = close ? 0.0f : vol;
  soundSource->SetVolume(soundVolume_);
  if (loopSource_) loopSource_->SetVolume(soundVolume_);
}

float SoundMgr::GetMusicLength() const {
  if (!bgSource || !bgSource->clip()) return 0;
  return bgSource->clip()->length();
}

}  // namespace tovrin
