#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Prefab;

struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // width * height * 4, top row first
};

struct AudioClip {
  std::string name;
  int channels = 1, sampleRate = 22050;
  std::vector<short> samples;  // interleaved 16-bit
  float length() const {
    return samples.empty() ? 0.0f : static_cast<float>(samples.size()) / channels / sampleRate;
  }
};

// The resource store: a folder read by relative path without extension.
// Templates .json, texts .txt, sprites .png, audio .wav. Unsafe paths
// (absolute, "..", backslashes, control characters) read as missing.
class Resources {
 public:
  static void SetRoot(const std::string& dir);
  static const std::string& Root();
  static bool IsSafePath(const std::string& path);

  static std::optional<std::string> LoadText(const std::string& path);
  static std::optional<nlohmann::json> LoadJson(const std::string& path);
  // Cached, failures included; nullptr when missing or malformed (logged once).
  static std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);
  static std::shared_ptr<const Sprite> LoadSprite(const std::string& path);
  static std::shared_ptr<const AudioClip> LoadAudio(const std::string& path);
  static bool Exists(const std::string& path, const std::string& extension);
  // File path for a resource, or "" when unsafe.
  static std::string FilePath(const std::string& path, const std::string& extension);
  static void ClearCache();
};

}  // namespace eng
