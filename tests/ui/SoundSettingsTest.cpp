/*
 * Checks how sound effects, music and vibration follow game time and the player's switches. Each
 * test builds a world over a generated folder of silent clips, drives the sound or settings
 * singleton, and reads back started voices, source volumes, saved values or recorded haptics. The
 * haptics record is static and outlives a world, so it is reset when a world is set up and again
 * when it goes. The settings tests call Init before anything else on the settings, since that is
 * what loads the saved switches.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/sdk/Haptics.h"
#include "game/app/LocalSave.h"
#include "game/ui/SettingsMgr.h"
#include "game/ui/SoundMgr.h"
#include "tests/app/TestEnv.h"

using namespace tovrin;
using eng::sdk::HapticKind;
using eng::sdk::Haptics;

namespace {

// WAV numbers are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
void Put16(std::string& s, uint16_t v) { s.append({char(v & 0xff), char(v >> 8)}); }
void Put32(std::string& s, uint32_t v) {
  // Low byte first again: 44100 is 0xAC44 and is written as 44 AC 00 00.
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

// A folder of resources holding short silent clips under "Sound/".
std::string SoundFolder() {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folder.
  fs::path dir = fs::path(::testing::TempDir()) / ("tovrin_ui_sounds_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Sound");
  // At 22050 samples a second, click lasts half a second and music two seconds; the tests below
  // rely on both lengths.
  for (auto [name, samples] : {std::pair{"click", 11025u}, std::pair{"music", 44100u}}) {
    std::string wav = "RIFF";
    // The RIFF size leaves out its own eight-byte header: 4 bytes of WAVE, 24 of the format chunk
    // and 8 of the data header make 36, plus two bytes a sample.
    Put32(wav, 36 + samples * 2);
    wav += "WAVEfmt ";
    Put32(wav, 16);
    // Format 1 is uncompressed PCM, and the 1 after it is the channel count.
    Put16(wav, 1);
    Put16(wav, 1);
    Put32(wav, 22050);
    // Bytes a second, not samples: 22050 samples of two bytes each.
    Put32(wav, 44100);
    Put16(wav, 2);
    Put16(wav, 16);
    wav += "data";
    Put32(wav, samples * 2);
    wav.append(samples * 2, '\0');
    std::ofstream(dir / "Sound" / (std::string(name) + ".wav"), std::ios::binary) << wav;
  }
  return dir.string();
}

struct SoundWorld {
  test::CleanWorld env{SoundFolder()};
  SoundWorld() { Haptics::Reset(); }
  ~SoundWorld() { Haptics::Reset(); }
  // Counts started voices by clip name, skipping voices without a clip. A voice at volume zero
  // counts too.
  int Started(const char* clip) {
    int n = 0;
    for (auto& v : env.world->GetSystem<eng::AudioSystem>().started()) n += v.clip && v.clip->name == clip;
    return n;
  }
};

}  // namespace

TEST(SoundMgr, ANameRepeatsOnlyAfterATenthOfASecondOfGameTime) {
  struct Case {
    int framesApart;  // of 1/60 s
    int plays;
  } cases[] = {{3, 1}, {6, 2}, {30, 2}};
  // Three frames are 0.05 s, so the second play is dropped; six are 0.1 s, and the limit itself
  // already lets it through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.framesApart);
    SoundWorld w;
    SoundMgr* sound = SoundMgr::Instance();
    sound->PlaySound("click");
    w.env.Frames(c.framesApart);
    sound->PlaySound("click");
    EXPECT_EQ(w.Started("click"), c.plays);
  }
  // Names are guarded apart, and a missing clip still counts for its name.
  SoundWorld w;
  SoundMgr* sound = SoundMgr::Instance();
  sound->PlaySound("click");
  sound->PlaySound("music");
  EXPECT_EQ(w.Started("click"), 1);
  EXPECT_EQ(w.Started("music"), 1);
  eng::log::Capture cap;
  sound->PlaySound("nothing");
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "Failed Load_Music from Sound/nothing"));
  EXPECT_EQ(sound->playRecord.count("nothing"), 1u);
}

TEST(SoundMgr, EffectsAndMusicHaveTheirOwnSources) {
  SoundWorld w;
  eng::GameObject* launcher = w.env.world->CreateObject("Launch");
  SoundMgr* sound = launcher->AddComponent<SoundMgr>();
  // Instance has to return the component added by hand, not make a second one.
  EXPECT_EQ(SoundMgr::Instance(), sound);
  w.env.Frames(1);
  ASSERT_TRUE(sound->soundSource);
  ASSERT_TRUE(sound->bgSource);
  EXPECT_EQ(sound->soundSource->gameObject().name(), "soundGo");
  EXPECT_EQ(sound->bgSource->gameObject().name(), "musicBg");
  EXPECT_EQ(sound->bgSource->transform().parent(), &launcher->transform());
  EXPECT_TRUE(sound->bgSource->loop());

  // Overlapping effects are allowed; music loops on its own source.
  sound->PlaySound("click");
  // Six frames get past the repeat guard while the half-second clip is still sounding, so two
  // voices overlap.
  w.env.Frames(6);
  sound->PlaySound("click");
  EXPECT_EQ(sound->soundSource->isPlaying(), true);
  EXPECT_EQ(w.env.world->GetSystem<eng::AudioSystem>().VoiceCount(sound->soundSource.get()), 2);
  sound->PlayMusic("music");
  EXPECT_TRUE(sound->bgSource->isPlaying());
  // 44100 samples at 22050 a second.
  EXPECT_FLOAT_EQ(sound->GetMusicLength(), 2.0f);

  sound->SetMusicVol(0.5f, false);
  // The flag mutes: with false the volume given is applied, with true the source goes to zero
  // whatever the volume.
  sound->SetSoundVo(0.7f, true);
  EXPECT_FLOAT_EQ(sound->bgSource->volume(), 0.5f);
  EXPECT_FLOAT_EQ(sound->soundSource->volume(), 0.0f);
}

TEST(SettingsMgr, TheSoundSwitchMutesEffectsAndMusicAndIsSaved) {
  SoundWorld w;
  SettingsMgr& settings = SettingsMgr::Instance();
  settings.Init();  // nothing saved: on
  SoundMgr* sound = SoundMgr::Instance();
  EXPECT_TRUE(settings.OpenMusic());
  EXPECT_TRUE(settings.OpenVibrate());
  EXPECT_FLOAT_EQ(sound->soundSource->volume(), 1.0f);

  settings.SetOpenMusic(false);
  // The default of -1 tells a saved 0 from a value that was never written.
  EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 0);
  EXPECT_FLOAT_EQ(sound->soundSource->volume(), 0.0f);
  EXPECT_FLOAT_EQ(sound->bgSource->volume(), 0.0f);
  // Still started, only silent.
  sound->PlaySound("click");
  auto& started = w.env.world->GetSystem<eng::AudioSystem>().started();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started.back().startVolume, 0.0f);

  settings.SetOpenVibrate(false);
  EXPECT_EQ(LocalSave::GetInt("OpenVibrate", -1), 0);
  // A later start reads both switches back.
  SingletonRegistry::ResetAll();
  // The new settings object knows nothing of the earlier calls, so both switches can only come
  // from the save.
  SettingsMgr::Instance().Init();
  EXPECT_FALSE(SettingsMgr::Instance().OpenMusic());
  EXPECT_FALSE(SettingsMgr::Instance().OpenVibrate());
  SettingsMgr::Instance().SetOpenMusic(true);
  EXPECT_FLOAT_EQ(sound->soundSource->volume(), 1.0f);
  EXPECT_FLOAT_EQ(sound->bgSource->volume(), 1.0f);
}

TEST(SettingsMgr, EachKindReachesTheHapticsWithoutFallbackAndNothingWhenOff) {
  // The kinds expected while vibration is on. The last case is a value outside the enum, which
  // must record nothing.
  struct Case {
    VibrateType type;
    std::vector<HapticKind> on;
  } cases[] = {
      {VibrateType::None, {HapticKind::Vibrate}},     {VibrateType::Little, {HapticKind::Light}},
      {VibrateType::Medium, {HapticKind::Medium}},    {VibrateType::Heavy, {HapticKind::Heavy}},
      {VibrateType::GetCoin, {HapticKind::Failure}},  {VibrateType::Continuous, {HapticKind::Light}},
      {static_cast<VibrateType>(9), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    SoundWorld w;
    SettingsMgr& s = SettingsMgr::Instance();
    s.Init();
    s.Vibrate(c.type);
    EXPECT_EQ(Haptics::Recorded(), c.on);

    Haptics::ClearRecorded();
    // Set by hand so that an earlier vibration cannot be the reason for the empty record; the
    // switch alone has to be.
    s.canVib = true;
    s.SetOpenVibrate(false);
    s.Vibrate(c.type);
    EXPECT_TRUE(Haptics::Recorded().empty());

    // A device without haptics does not turn them into a plain vibration.
    s.SetOpenVibrate(true);
    s.canVib = true;
    // Lasts until the next case builds its SoundWorld, which resets the haptics.
    Haptics::SetSupported(false);
    s.Vibrate(c.type);
    // This type asks for the plain vibration itself, so it still gets through without haptics
    // support.
    if (c.type == VibrateType::None) {
      EXPECT_EQ(Haptics::Recorded(), c.on);
    }
    else EXPECT_TRUE(Haptics::Recorded().empty());
  }
}

namespace {
// Asks for vibration every physics step, ticking the cool-down first as the run controller does.
class Buzzer : public eng::Behaviour {
  ENG_COMPONENT(Buzzer)
 public:
  std::vector<int> continuousAt;  // physics steps that vibrated
  int step = 0;
  void FixedUpdate() override {
    SettingsMgr& s = SettingsMgr::Instance();
    s.Update();
    // Vibrate's outcome is seen by whether the record grew. The medium request comes after the
    // comparison, so it cannot be taken for a continuous one.
    size_t before = eng::sdk::Haptics::Recorded().size();
    s.Vibrate(VibrateType::Continuous);
    if (eng::sdk::Haptics::Recorded().size() > before) continuousAt.push_back(step);
    s.Vibrate(VibrateType::Medium);
    ++step;
  }
};
}  // namespace

TEST(SettingsMgr, ContinuousVibrationFiresOncePerFifthOfASecond) {
  SoundWorld w;
  SettingsMgr::Instance().Init();
  auto* buzz = w.env.world->CreateObject("buzz")->AddComponent<Buzzer>();
  w.env.Frames(60);  // one second: 50 physics steps
  ASSERT_EQ(buzz->step, 50);
  // A step is 0.02 s, so a fifth of a second is ten steps. The first request fires at step 0, and
  // the next at step 10, once the cool-down has run out.
  EXPECT_EQ(buzz->continuousAt, (std::vector<int>{0, 10, 20, 30, 40}));
  int medium = 0;
  for (auto k : Haptics::Recorded()) medium += k == HapticKind::Medium;
  EXPECT_EQ(medium, 50) << "the cool-down is for continuous vibration only";
}
