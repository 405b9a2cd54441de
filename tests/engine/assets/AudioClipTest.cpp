// Audio clips with and without their samples: a run with no sound output
// reads only the chunk headers, and must find the very same format and
// length as a full read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/assets/FolderSource.h"
#include "engine/assets/Resources.h"
#include "tests/engine/assets/CountingFolder.h"
#include "engine/assets/SoundlessScope.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Writes the least significant byte first, as RIFF stores numbers: 44100 (0xAC44) becomes the
// bytes 44 AC 00 00.
std::string U32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string U16(uint16_t v) { return {char(v), char(v >> 8)}; }
// The size field holds the body's length without the pad byte that brings an odd body to an even
// length. A 301-byte body is announced as 301 but takes 310 bytes: 8 of header, 301 of body, 1 of
// padding.
std::string Chunk(const std::string& id, const std::string& body) {
  std::string c = id + U32(static_cast<uint32_t>(body.size())) + body;
  if (body.size() & 1) c += '\0';
  return c;
}
// Byte rate and frame size are derived from the other fields, so they agree with them: 2 channels
// of 16 bits at 44100 give 176400 bytes a second and 4 bytes a frame.
std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
  return Chunk("fmt ", U16(format) + U16(channels) + U32(rate) + U32(rate * channels * bits / 8) +
                           U16(static_cast<uint16_t>(channels * bits / 8)) + U16(bits));
}
std::string Riff(const std::string& chunks) { return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }


// The process id in the name keeps parallel runs apart, but two Folders alive in one process would
// share a directory. The constructor only removes leftovers; Put creates the directories it needs.
struct Folder {
  fs::path root = fs::temp_directory_path() / ("tovrin_clips_" + std::to_string(::getpid()));
  Folder() { fs::remove_all(root); }
  ~Folder() {
    // The store is pointed away from the folder before the folder is deleted.
    Resources::SetRoot("resources");
    fs::remove_all(root);
  }
  void Put(const std::string& rel, const std::string& bytes) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << bytes;
  }
};

// Comparing the bit patterns demands the identical float, with no rounding tolerance.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

}  // namespace

TEST(AudioClip, HeadersAloneGiveTheFormatAndLengthOfAFullRead) {
  // pcm16 is 176400 bytes: one second as 44100 Hz stereo, four seconds as 22050 Hz mono.
  const std::string pcm16(44100 * 2 * 2, '\x11'), pcm8(11025, '\x80');
  // The cases vary where the data chunk lies and what its header claims. In far_data its header
  // starts at byte 9044 (12 + 24 + 9008); in truncated it claims 176400 bytes while 4956 follow
  // it.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"stereo16", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", pcm16))},
      {"mono8", Riff(Fmt(1, 1, 11025, 8) + Chunk("data", pcm8))},
      {"list_first", Riff(Fmt(1, 1, 22050, 16) + Chunk("LIST", std::string(301, 'x')) + Chunk("data", pcm16))},
      {"far_data", Riff(Fmt(1, 1, 22050, 16) + Chunk("junk", std::string(9000, 'j')) + Chunk("data", pcm16))},
      {"after_data", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", pcm16) + Chunk("LIST", "abc"))},
      {"two_data", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", pcm16) + Chunk("data", pcm8))},
      {"truncated", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", pcm16)).substr(0, 5000)},
      {"empty_data", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", ""))},
      {"not_pcm", Riff(Fmt(3, 1, 22050, 32) + Chunk("data", pcm16))},
      {"bits24", Riff(Fmt(1, 1, 22050, 24) + Chunk("data", pcm16))},
      {"no_fmt", Riff(Chunk("data", pcm16))},
      {"not_wave", "RIFX" + std::string(40, '\0')},
      {"short", "RIFF"},
      {"empty", ""},
  };
  Folder store;
  for (auto& c : cases) store.Put(std::string("Sound/") + c.name + ".wav", c.bytes);
  Resources::SetRoot(store.root.string());
  for (auto& c : cases) {
    const std::string path = std::string("Sound/") + c.name;
    Resources::ClearCache();
    auto full = Resources::LoadAudio(path);
    std::shared_ptr<const AudioClip> bare;
    {
      SoundlessScope soundless;
      // Without this second clearing, the full clip just loaded could answer from the cache and
      // the headers would go untested.
      Resources::ClearCache();
      bare = Resources::LoadAudio(path);
    }
    // Only agreement is asked for: a file that both ways refuse passes, and there is nothing
    // further to compare.
    ASSERT_EQ(full == nullptr, bare == nullptr) << c.name;
    if (!full) continue;
    EXPECT_TRUE(bare->samples.empty()) << c.name;
    EXPECT_EQ(bare->channels, full->channels) << c.name;
    EXPECT_EQ(bare->sampleRate, full->sampleRate) << c.name;
    EXPECT_EQ(Bits(bare->length()), Bits(full->length())) << c.name << ": " << full->length();
  }
  Resources::ClearCache();
}

TEST(AudioClip, WithoutSamplesTheFileIsNeverReadWholeAndFullClipsComeBackAfter) {
  Folder store;
  // 400000 bytes are 200000 samples of 16 bits, or 100000 stereo frames, about 2.27 s.
  store.Put("Sound/music.wav", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", std::string(400000, '\x22'))));
  std::map<std::string, int> reads;
  Resources::SetSource(std::make_unique<CountingFolder>(store.root.string(), reads));
  {
    SoundlessScope soundless;
    auto clip = Resources::LoadAudio("Sound/music");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 400000.0f / 2 / 2 / 44100);
  }
  EXPECT_EQ(reads["Sound/music.wav"], 0);
  // Sound again: the cached clip without samples is not handed out.
  auto clip = Resources::LoadAudio("Sound/music");
  ASSERT_TRUE(clip);
  // Samples are counted over both channels, hence 200000 and not the 100000 frames.
  EXPECT_EQ(clip->samples.size(), 200000u);
  EXPECT_EQ(reads["Sound/music.wav"], 1);
}

TEST(FolderSource, RangesStopAtTheEndOfTheFile) {
  Folder store;
  store.Put("a.bin", "0123456789");
  FolderSource src(store.root.string());
  struct Case {
    std::uintmax_t offset;
    size_t bytes;
    std::string want;
  } cases[] = {{0, 4, "0123"}, {6, 100, "6789"}, {10, 4, ""}, {50, 4, ""}, {3, 0, ""}};
  // A range starting at or past the end yields an empty string, not a missing value; the "?"
  // fallback keeps the two apart.
  for (auto& c : cases) EXPECT_EQ(src.ReadRange("a.bin", c.offset, c.bytes).value_or("?"), c.want) << c.offset;
  EXPECT_FALSE(src.ReadRange("missing.bin", 0, 4).has_value());
}
