#include "game/ui/SettingsMgr.h"

#include "engine/core/Time.h"
#include "engine/sdk/Haptics.h"
#include "game/app/LocalSave.h"
#include "game/ui/SoundMgr.h"

namespace tovrin {

namespace {
// Haptics never fall back to a plain vibration: the plain one is its own kind.
constexpr bool kFallback = false;
// The cool-down is counted down in steps of 0.02 s in single precision; ten
// of them leave a few 1e-8 s over 0.2, which must not cost an extra step.
constexpr float kCoolSlack = 1e-6f;
}  // namespace

void SettingsMgr::Init() {
  m_music = LocalSave::GetBool(MUSIC_KEY, true);
  m_vibrate = LocalSave::GetBool(VIBRATE_KEY, true);
  ApplyMusic();
}

void SettingsMgr::ApplyMusic() {
  if (SoundMgr* sound = SoundMgr::Instance()) {
    sound->SetMusicVol(1, !m_music);
    sound->SetSoundVo(1, !m_music);
  }
}

void SettingsMgr::SetOpenMusic(bool v) {
  m_music = v;
  LocalSave::SetBool(MUSIC_KEY, v);
  ApplyMusic();
}

void SettingsMgr::SetOpenVibrate(bool v) {
  m_vibrate = v;
  LocalSave::SetBool(VIBRATE_KEY, v);
}

void SettingsMgr::Vibrate(VibrateType type) {
  if (!m_vibrate) return;
  using eng::sdk::Haptics;
  switch (type) {
    case VibrateType::None: Haptics::Vibrate(); break;
    case VibrateType::Little: Haptics::LightImpact(kFallback); break;
    case VibrateType::Medium: Haptics::MediumImpact(kFallback); break;
    case VibrateType::Heavy: Haptics::HeavyImpact(kFallback); break;
    case VibrateType::GetCoin: Haptics::Failure(kFallback); break;
    case VibrateType::Continuous:
      if (!canVib) break;
      curTime = coolTime;
      canVib = false;
      Haptics::LightImpact(kFallback);
      break;
    default: break;  // not a kind of the enum
  }
}

void SettingsMgr::Update() {
  if (canVib) return;
  curTime -= eng::Time::deltaTime();
  if (curTime <= kCoolSlack) canVib = true;
}

}  // namespace tovrin
