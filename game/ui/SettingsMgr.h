#pragma once
#include "game/app/Singleton.h"
#include "game/ui/VibrateType.h"

namespace tovrin {

// The persisted sound and vibration switches, and vibration by kind with a
// cool-down for continuous vibration.
class SettingsMgr : public Singleton<SettingsMgr> {
 public:
  static constexpr const char* MUSIC_KEY = "OpenMusic";
  static constexpr const char* VIBRATE_KEY = "OpenVibrate";

  // Reads both switches (on unless saved off) and applies the sound switch.
  void Init();
  void Clear() {}

  // The one sound switch mutes music and effects together.
  bool OpenMusic() const { return m_music; }
  void SetOpenMusic(bool v);
  bool OpenVibrate() const { return m_vibrate; }
  void SetOpenVibrate(bool v);

  void Vibrate(VibrateType type);
  // Counts the continuous cool-down down by the step's time; called every physics step.
  void Update();

  float curTime = 0;     // cool-down left
  float coolTime = 0.2f;
  bool canVib = true;

 private:
  void ApplyMusic();
  bool m_music = false;
  bool m_vibrate = false;
};

}  // namespace tovrin
