/*
 * Plays clips through sources in a small world and checks three views of the outcome: the record
 * of voices ever started, the live voices, and the queue of commands waiting to be drained. The
 * fixture owns the world and steps it by a fixed time. Draining empties the queue, so a drain
 * shows what was queued since the one before it, and the tests depend on where they drain.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace eng;

namespace {
// An eighth of a second is exact in binary, so times summed over frames can be compared without a
// tolerance. A 0.25 s clip lasts two frames.
constexpr float kFrame = 0.125f;

std::shared_ptr<const AudioClip> Clip(const char* name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 100;
  // The sample count sets the length: 0.25 s at 100 per second gives 25 samples. The cast cuts off
  // any fraction of a sample.
  c->samples.assign(static_cast<size_t>(seconds * 100), 0);
  return c;
}

struct AudioWorld : ::testing::Test {
  World w;
  // Taken from w, so w has to be declared before it.
  AudioSystem& sys = w.GetSystem<AudioSystem>();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kFrame);
  }
  AudioSource* Source(const char* name) { return w.CreateObject(name)->AddComponent<AudioSource>(); }
};
}  // namespace

TEST_F(AudioWorld, OneShotsAreRecordedWithTheVolumeTheyStartAt) {
  AudioSource* fx = Source("soundGo");
  auto click = Clip("click", 0.25f);
  // Moves the clock to 0.125, the start time expected below.
  Frames(1);
  fx->SetVolume(0);  // sound switched off: the effect still starts, silently
  fx->PlayOneShot(click);
  fx->SetVolume(1);
  fx->PlayOneShot(click, 0.5f);  // overlaps the first
  ASSERT_EQ(sys.started().size(), 2u);
  const AudioVoice& silent = sys.started()[0];
  EXPECT_EQ(silent.clip->name, "click");
  EXPECT_EQ(silent.sourceName, "soundGo");
  EXPECT_TRUE(silent.oneShot);
  EXPECT_EQ(silent.startVolume, 0.0f);
  EXPECT_EQ(silent.startTime, 0.125);
  // Source volume 1 times the one-shot's own 0.5.
  EXPECT_EQ(sys.started()[1].startVolume, 0.5f);
  EXPECT_EQ(sys.VoiceCount(fx), 2);

  // The mixer follows the source live: the first voice is audible now, mute silences both.
  EXPECT_EQ(sys.VoiceVolume(silent.id), 1.0f);
  fx->SetMute(true);
  EXPECT_EQ(sys.VoiceVolume(sys.started()[1].id), 0.0f);
  fx->SetMute(false);

  auto cmds = sys.DrainCommands();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].kind, AudioCommand::Kind::Play);
  EXPECT_EQ(cmds[0].volume, 0.0f);
  EXPECT_FALSE(cmds[0].loop);
  EXPECT_TRUE(sys.DrainCommands().empty());

  Frames(1);
  EXPECT_TRUE(fx->isPlaying());  // 0.125 s of 0.25
  Frames(1);
  EXPECT_FALSE(fx->isPlaying());  // run out, no command needed
  EXPECT_TRUE(sys.DrainCommands().empty());
  EXPECT_EQ(sys.started().size(), 2u) << "the record keeps what has ended";
}

TEST_F(AudioWorld, LoopingMusicKeepsOneVoice) {
  AudioSource* music = Source("musicBg");
  music->SetLoop(true);
  music->SetClip(Clip("bgm", 0.25f));
  Frames(1);
  music->Play();
  Frames(20);  // ten times the clip's length
  EXPECT_EQ(sys.VoiceCount(), 1);
  EXPECT_EQ(sys.started().size(), 1u);
  EXPECT_TRUE(sys.started()[0].loop);
  EXPECT_EQ(music->time(), 0.0f);  // 2.5 s into a 0.25 s loop
  // 2.625 s in all, half way through the eleventh pass.
  Frames(1);
  EXPECT_EQ(music->time(), 0.125f);

  // Playing again restarts it rather than adding a second copy.
  music->Play();
  EXPECT_EQ(sys.VoiceCount(), 1);
  auto cmds = sys.DrainCommands();
  // Nothing was drained since the first Play, so its command comes first. The 21 frames of looping
  // queued none.
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].kind, AudioCommand::Kind::Play);
  EXPECT_EQ(cmds[1].kind, AudioCommand::Kind::Stop);
  EXPECT_EQ(cmds[1].voice, cmds[0].voice);
  EXPECT_EQ(cmds[2].kind, AudioCommand::Kind::Play);
  EXPECT_TRUE(cmds[2].loop);

  // Going inactive stops it; a stopped or inactive source plays nothing.
  music->gameObject().SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  cmds = sys.DrainCommands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].kind, AudioCommand::Kind::Stop);
  log::Capture cap;
  music->Play();
  EXPECT_EQ(sys.VoiceCount(), 0);
  EXPECT_TRUE(cap.Contains(log::Level::Warning, "plays nothing"));
}

TEST_F(AudioWorld, DestroyingASourceSilencesItsVoices) {
  AudioSource* fx = Source("fx");
  fx->SetClip(Clip("long", 10));
  fx->Play();
  fx->PlayOneShot(Clip("long", 10));
  // Drops the two Play commands, so that the last drain holds the Stops alone.
  sys.DrainCommands();
  w.Destroy(&fx->gameObject());
  // Destruction waits for the frame. The 10 s clips cannot run out in it, so the voices end
  // because their source is gone.
  Frames(1);
  EXPECT_EQ(sys.VoiceCount(), 0);
  auto cmds = sys.DrainCommands();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].kind, AudioCommand::Kind::Stop);
  EXPECT_EQ(cmds[1].kind, AudioCommand::Kind::Stop);
}
