// The mixer on SDL's silent driver: clips play whatever their format, and a
// clip the game lets go of while it sounds stays alive under the mixer (in
// the mix's own format a chunk plays the clip's samples in place; the
// sanitizer build sees any read of freed samples from the mixing thread).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "frontend/desktop/AudioMixer.h"

namespace tovrin {
namespace {

std::shared_ptr<eng::AudioClip> Tone(const char* name, int rate, int channels, float seconds) {
  auto c = std::make_shared<eng::AudioClip>();
  c->name = name;
  c->sampleRate = rate;
  c->channels = channels;
  c->samples.resize(static_cast<size_t>(seconds * static_cast<float>(rate)) * static_cast<size_t>(channels));
  for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = static_cast<short>((i % 64) * 512 - 16384);
  return c;
}

struct MixerWorld : ::testing::Test {
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    if (!mixer.Open(why)) GTEST_SKIP() << why;
  }
  eng::World w;
  eng::AudioSystem& sys = w.GetSystem<eng::AudioSystem>();
  AudioMixer mixer;
};

TEST_F(MixerWorld, ClipsOfEitherFormatPlayAndOutliveTheGamesLastReference) {
  struct Case {
    const char* what;
    int rate, channels;
  } cases[] = {
      {"the game's own format, played in place", 22050, 1},
      {"another rate and layout, converted", 44100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* source = w.CreateObject(c.what)->AddComponent<eng::AudioSource>();
    auto clip = Tone(c.what, c.rate, c.channels, 0.5f);
    std::weak_ptr<const eng::AudioClip> watch = clip;
    source->PlayOneShot(clip);
    clip.reset();  // only the voice and the mixer hold it now
    w.Frame(1.0f / 60.0f);
    mixer.Update(sys);
    EXPECT_EQ(mixer.playingChannels(), 1);
    EXPECT_FALSE(watch.expired());
    // The voice ends in the game: the chunk's samples are still the mixer's.
    source->Stop();
    for (int i = 0; i < 40; ++i) w.Frame(1.0f / 60.0f);
    EXPECT_TRUE(sys.voices().empty());
    sys.ClearStarted();  // the record of started voices held it too
    SDL_Delay(20);  // the silent driver mixes a few more buffers
    EXPECT_FALSE(watch.expired());
    mixer.HaltAll();
  }
  EXPECT_EQ(mixer.chunkCount(), 2u);
  EXPECT_EQ(mixer.soundsStarted(), 2);
}

TEST_F(MixerWorld, ALoopStopsOnceTheGameForgetsIt) {
  auto* source = w.CreateObject("music")->AddComponent<eng::AudioSource>();
  source->SetClip(Tone("music", 22050, 1, 0.05f));
  source->SetLoop(true);
  source->Play();
  w.Frame(1.0f / 60.0f);
  mixer.Update(sys);
  ASSERT_EQ(mixer.playingChannels(), 1);
  SDL_Delay(150);  // the mixer goes round the clip a few times
  w.Frame(1.0f / 60.0f);
  mixer.Update(sys);
  EXPECT_EQ(mixer.playingChannels(), 1);
  w.Destroy(&source->gameObject());
  w.Frame(1.0f / 60.0f);
  mixer.Update(sys);
  EXPECT_EQ(mixer.playingChannels(), 0);
}

}  // namespace
}  // namespace tovrin
