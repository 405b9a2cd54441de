#pragma once
#include <memory>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Prefab;
class ResourceSource;

struct Sprite {
  std::string name;
  int width = 0, height = 0;  // from the file's header

  // The pixels, width * height * 4 RGBA bytes, top row first. They are
  // decoded from the file on first use, so a run that never draws never
  // pays for them; empty when the file is damaged past its header.
  const std::vector<unsigned char>& rgba() const;
  // The same pixels as a copy of the caller's own, decoded afresh while the
  // file is still encoded and then not kept: for one that moves them
  // elsewhere (a GPU texture) and would otherwise hold them twice.
  std::vector<unsigned char> CopyPixels() const;
  // Pixels made in code instead of read from a file.
  void SetPixels(std::vector<unsigned char> rgba);
  // The encoded file, decoded by the first rgba().
  void SetEncoded(std::string file);

 private:
  std::vector<unsigned char> Decode() const;

  mutable std::string encoded_;
  mutable std::vector<unsigned char> rgba_;
};

struct AudioClip {
  std::string name;
  int channels = 1, sampleRate = 22050;
  std::vector<short> samples;  // interleaved 16-bit
  // How many samples the file holds, when they were left unread (a game
  // that plays no sound needs only each clip's length).
  size_t unreadSamples = 0;
  float length() const {
    const size_t n = samples.empty() ? unreadSamples : samples.size();
    return n == 0 ? 0.0f : static_cast<float>(n) / channels / sampleRate;
  }
};

// The resource store, read by relative path without extension: templates
// .json, texts .txt, sprites .png, audio .wav. Its files come from a folder
// or from a zip archive (ResourceSource). Unsafe paths (absolute, "..",
// backslashes, control characters) read as missing.
class Resources {
 public:
  // A folder, taken as it is (a missing one reads as empty).
  static void SetRoot(const std::string& dir);
  // A folder or a zip archive, checked before use: false with one line in
  // error when the folder is missing, or the archive is missing, damaged or
  // holds an entry that leads outside it. The store is unchanged then.
  static bool Open(const std::string& where, std::string& error);
  // Any source (tests).
  static void SetSource(std::unique_ptr<ResourceSource> source);
  // The folder or archive in use.
  static const std::string& Root();
  static bool IsSafePath(const std::string& path);

  static std::optional<std::string> LoadText(const std::string& path);
  // The same for a file that may hold at most `maxBytes`: a longer one is
  // refused by its size before any of it is read, with "WHAT PATH is N bytes,
  // more than the limit of MAX" in error.
  static std::optional<std::string> LoadText(const std::string& path, std::uintmax_t maxBytes, std::string_view what);
  // Held to the template limit (Prefab::kMaxBytes) the same way.
  static std::optional<nlohmann::json> LoadJson(const std::string& path);
  // Cached, failures included; nullptr when missing or malformed (logged once).
  static std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);
  static std::shared_ptr<const Sprite> LoadSprite(const std::string& path);
  static std::shared_ptr<const AudioClip> LoadAudio(const std::string& path);
  // Whether audio clips bring their samples (the default) or only their
  // format and length: a game without sound output reads just the headers.
  // Clips already cached stay as they are.
  static void SetAudioSamples(bool wanted);
  static bool AudioSamples();
  static bool Exists(const std::string& path, const std::string& extension);
  static void ClearCache();
};

}  // namespace eng
