/*
 * Loads templates, texts, sprites and audio clips by path from one replaceable source and shares
 * the results. A load of a template, sprite or clip looks in its cache first; on a miss the path
 * is checked, the extension added, the bytes fetched from the source and parsed, and the result
 * stored even when it is null. Sprites keep their encoded file until pixels are asked for, and
 * clips can be loaded from their headers alone. Replacing the source empties the caches, since
 * their entries came from the old one. The source, caches and audio mode are process-wide and have
 * no locking here.
 */
#include "engine/assets/Resources.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/FolderSource.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/ZipSource.h"
#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FAILURE_STRINGS
#include <stb/stb_image.h>

namespace eng {
namespace {
// Never null: SetSource puts an empty-named folder source in place of a null one, so the loaders
// use it unchecked.
std::unique_ptr<ResourceSource> g_source = std::make_unique<FolderSource>("resources");
// A value made on first use of the program and never torn down: the caches
// hold only memory, and freeing every cached template node at exit would be
// the last thing each run spends its time on.
template <class T>
union Lasting {
  Lasting() : value() {}
  // The empty body is what keeps value alive: a union does not destroy its members by itself.
  ~Lasting() {}
  T value;
};
// Keyed by the path without extension. A null value records a failed load, which is different from
// an absent key.
Lasting<std::map<std::string, std::shared_ptr<const Prefab>>> g_prefabCache;
Lasting<std::map<std::string, std::shared_ptr<const Sprite>>> g_spriteCache;
Lasting<std::map<std::string, std::shared_ptr<const AudioClip>>> g_audioCache;
auto& g_prefabs = g_prefabCache.value;
auto& g_sprites = g_spriteCache.value;
auto& g_audio = g_audioCache.value;

constexpr std::uintmax_t kNoLimit = std::numeric_limits<std::uintmax_t>::max();

// The bytes of a resource, or nothing when the path is unsafe or missing. With
// a limit the file's size is known before it is read, so an oversized file is
// never read; one that grew past the limit while being read is refused all
// the same.
std::optional<std::string> ReadFile(const std::string& path, const std::string& ext,
                                    std::uintmax_t maxBytes = kNoLimit, std::string_view what = {}) {
  if (!Resources::IsSafePath(path)) return std::nullopt;
  const std::string file = path + ext;
  auto tooLarge = [&](std::uintmax_t size) {
    log::Error(std::string(what) + " " + path + " is " + std::to_string(size) + " bytes, more than the limit of " +
               std::to_string(maxBytes));
    return std::nullopt;
  };
  if (maxBytes != kNoLimit) {
    std::uintmax_t size = 0;
    auto data = g_source->ReadUpTo(file, maxBytes, size);
    // A missing file leaves size at 0, so it returns nothing without being reported as too large.
    if (size > maxBytes) return tooLarge(size);
    return data;
  }
  return g_source->Read(file);
}

// Little-endian: bytes 10 27 00 00 (hex) give 10000. Going through uint8_t stops bytes from 0x80
// up from sign-extending over the others. The caller must make sure that four bytes exist at o.
uint32_t U32(const std::string& s, size_t o) {
  return static_cast<uint8_t>(s[o]) | (static_cast<uint8_t>(s[o + 1]) << 8) | (static_cast<uint8_t>(s[o + 2]) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[o + 3])) << 24);
}
uint16_t U16(const std::string& s, size_t o) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[o]) | (static_cast<uint8_t>(s[o + 1]) << 8));
}

// Walks the chunks in file order. A file with a format but no data chunk gives a clip without
// samples, not a failure.
std::shared_ptr<AudioClip> ParseWav(const std::string& data, const std::string& name) {
  if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  int bits = 0;
  bool fmt = false;
  for (size_t o = 12; o + 8 <= data.size();) {
    std::string id = data.substr(o, 4);
    uint32_t len = U32(data, o + 4);
    size_t body = o + 8;
    // A chunk that claims more than the file holds is cut to what is there: with 100 bytes, body
    // 44 and len 1000, len becomes 56. The copies below rely on this bound.
    if (body + len > data.size()) len = static_cast<uint32_t>(data.size() - body);
    if (id == "fmt " && len >= 16) {
      if (U16(data, body) != 1) return nullptr;  // PCM only
      clip->channels = U16(data, body + 2);
      clip->sampleRate = static_cast<int>(U32(data, body + 4));
      bits = U16(data, body + 14);
      fmt = true;
    } else if (id == "data" && fmt) {
      if (bits == 16) {
        clip->samples.resize(len / 2);
        if (!clip->samples.empty()) std::memcpy(clip->samples.data(), data.data() + body, clip->samples.size() * 2);
      } else if (bits == 8) {
        clip->samples.resize(len);
        // 8-bit samples are unsigned around 128; shifting them to 16 bits maps 0 to -32768, 128 to
        // 0 and 255 to 32512.
        for (size_t i = 0; i < len; ++i)
          clip->samples[i] = static_cast<short>((static_cast<int>(static_cast<uint8_t>(data[body + i])) - 128) << 8);
      } else {
        return nullptr;
      }
    }
    // Chunks are padded to even length, so a 5-byte body advances 6. Without the pad the next id
    // would be read one byte early.
    o = body + len + (len & 1);
  }
  // AudioClip::length divides by both values, so zero must not get through. A rate too large for
  // int turns negative and is refused too.
  if (!fmt || clip->channels <= 0 || clip->sampleRate <= 0) return nullptr;
  return clip;
}

bool g_audioSamples = true;

// ParseWav's walk over the chunks, reading only their headers: the clip's
// format and the number of samples it would hold, none of them read.
std::shared_ptr<AudioClip> ParseWavHeaders(const std::string& file, const std::string& name) {
  // Keep the accept and refuse rules in step with ParseWav, or a clip could load in one audio mode
  // and fail in the other.
  auto size = g_source->Size(file);
  if (!size) return nullptr;
  // The first few kilobytes hold the chunks before the samples; a header
  // further on is read where it is.
  constexpr size_t kHead = 4096;
  auto head = g_source->ReadRange(file, 0, kHead);
  if (!head) return nullptr;
  // Serves a range from head only when it lies wholly inside: 8 bytes at 4090 end at 4098, so they
  // get a read of their own. The result may be shorter than n, hence the size checks after each
  // call.
  auto at = [&](std::uintmax_t o, size_t n) -> std::string {
    if (o + n <= head->size()) return head->substr(static_cast<size_t>(o), n);
    return g_source->ReadRange(file, o, n).value_or(std::string());
  };
  const std::uintmax_t end = *size;
  std::string riff = at(0, 12);
  if (end < 12 || riff.size() < 12 || riff.compare(0, 4, "RIFF") != 0 || riff.compare(8, 4, "WAVE") != 0)
    return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  int bits = 0;
  bool fmt = false;
  for (std::uintmax_t o = 12; o + 8 <= end;) {
    std::string h = at(o, 8);
    if (h.size() < 8) return nullptr;  // the file shrank while read
    std::string id = h.substr(0, 4);
    uint32_t len = U32(h, 4);
    std::uintmax_t body = o + 8;
    if (body + len > end) len = static_cast<uint32_t>(end - body);
    if (id == "fmt " && len >= 16) {
      std::string f = at(body, 16);
      if (f.size() < 16) return nullptr;
      if (U16(f, 0) != 1) return nullptr;  // PCM only
      clip->channels = U16(f, 2);
      clip->sampleRate = static_cast<int>(U32(f, 4));
      bits = U16(f, 14);
      fmt = true;
    } else if (id == "data" && fmt) {
      // Counts samples over all channels, as length() expects: 176400 bytes of 16-bit stereo at
      // 44100 Hz are 88200 samples, or one second.
      if (bits == 16) clip->unreadSamples = len / 2;
      else if (bits == 8) clip->unreadSamples = len;
      else return nullptr;
    }
    o = body + len + (len & 1);
  }
  if (!fmt || clip->channels <= 0 || clip->sampleRate <= 0) return nullptr;
  return clip;
}
}  // namespace

void Resources::SetRoot(const std::string& dir) { SetSource(std::make_unique<FolderSource>(dir)); }

void Resources::SetSource(std::unique_ptr<ResourceSource> source) {
  if (!source) source = std::make_unique<FolderSource>("");
  g_source = std::move(source);
  ClearCache();
}

bool Resources::Open(const std::string& where, std::string& error) {
  // The error_code overloads report a failed lookup as false instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_directory(where, ec)) {
    SetSource(std::make_unique<FolderSource>(where));
    return true;
  }
  if (!std::filesystem::is_regular_file(where, ec)) {
    error = "resource store " + where + ": no such folder or archive";
    return false;
  }
  // The archive is opened before SetSource runs, so a failure leaves the current source and caches
  // in place.
  auto zip = ZipSource::Open(where, error);
  if (!zip) return false;
  SetSource(std::move(zip));
  return true;
}

const std::string& Resources::Root() { return g_source->Where(); }

bool Resources::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  // Unsigned, so that bytes of 0x80 and above, as in UTF-8 names, do not compare as negative and
  // get refused.
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f) return false;
  if (path.size() >= 2 && path[1] == ':') return false;  // drive letters
  size_t start = 0;
  // Compares whole parts, so "a/../b" is refused while "a..b" passes. Empty parts, as in "a//b",
  // pass as well.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == ".." || part == ".") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

bool Resources::Exists(const std::string& path, const std::string& ext) {
  return IsSafePath(path) && g_source->IsFile(path + ext);
}

std::optional<std::string> Resources::LoadText(const std::string& path) { return ReadFile(path, ".txt"); }

std::optional<std::string> Resources::LoadText(const std::string& path, std::uintmax_t maxBytes,
                                               std::string_view what) {
  return ReadFile(path, ".txt", maxBytes, what);
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
  auto text = ReadFile(path, ".json", Prefab::kMaxBytes, "template");
  if (!text) return std::nullopt;
  return Prefab::ParseText(*text, path);
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(const std::string& path) {
  auto it = g_prefabs.find(path);
  if (it != g_prefabs.end()) return it->second;
  std::shared_ptr<const Prefab> p;
  if (auto j = LoadJson(path)) p = Prefab::FromJson(std::move(*j), path);
  // Stored even when null, so a bad template is not parsed and logged again until ClearCache.
  g_prefabs[path] = p;
  return p;
}

std::vector<unsigned char> Sprite::Decode() const {
  std::vector<unsigned char> out;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(encoded_.data()),
                                            static_cast<int>(encoded_.size()), &w, &h, &n, 4);
  // Callers size their buffers from width and height, so pixels of any other size are dropped and
  // the result stays empty.
  if (px && w == width && h == height) {
    out.assign(px, px + static_cast<size_t>(w) * h * 4);
  } else {
    log::Error("malformed sprite " + name);
  }
  if (px) stbi_image_free(px);
  return out;
}

// Const, yet the first call swaps the encoded file for its pixels. The file is dropped even when
// decoding fails, so the error is logged once and later calls return empty.
const std::vector<unsigned char>& Sprite::rgba() const {
  if (encoded_.empty()) return rgba_;
  rgba_ = Decode();
  encoded_.clear();
  encoded_.shrink_to_fit();
  return rgba_;
}

std::vector<unsigned char> Sprite::CopyPixels() const {
  if (encoded_.empty()) return rgba_;
  return Decode();
}

void Sprite::SetPixels(std::vector<unsigned char> rgba) {
  // A non-empty encoded_ takes precedence in rgba() and would overwrite the new pixels. Width and
  // height are left for the caller to set.
  encoded_.clear();
  rgba_ = std::move(rgba);
}

void Sprite::SetEncoded(std::string file) {
  rgba_.clear();
  encoded_ = std::move(file);
}

std::shared_ptr<const Sprite> Resources::LoadSprite(const std::string& path) {
  auto it = g_sprites.find(path);
  if (it != g_sprites.end()) return it->second;
  std::shared_ptr<Sprite> s;
  {
    if (auto data = ReadFile(path, ".png")) {
      int w = 0, h = 0, n = 0;
      // Only the header now; the pixels when first drawn.
      if (stbi_info_from_memory(reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()),
                                &w, &h, &n) &&
          w > 0 && h > 0) {
        s = std::make_shared<Sprite>();
        // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
        s->name = path.substr(path.find_last_of('/') + 1);
        s->width = w;
        s->height = h;
        s->SetEncoded(std::move(*data));
      } else {
        log::Error("malformed sprite " + path);
      }
    }
  }
  g_sprites[path] = s;
  return s;
}

std::shared_ptr<const AudioClip> Resources::LoadAudio(const std::string& path) {
  auto it = g_audio.find(path);
  if (it != g_audio.end()) return it->second;
  std::shared_ptr<AudioClip> c;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (!g_audioSamples) {
    // Checked first so that a missing file stays silent and only an unparsable one is logged.
    if (IsSafePath(path) && g_source->IsFile(path + ".wav")) {
      c = ParseWavHeaders(path + ".wav", name);
      if (!c) log::Error("malformed audio clip " + path);
    }
  } else if (auto data = ReadFile(path, ".wav")) {
    c = ParseWav(*data, name);
    if (!c) log::Error("malformed audio clip " + path);
  }
  g_audio[path] = c;
  return c;
}

void Resources::SetAudioSamples(bool wanted) {
  // Drops cached clips that hold just a count, so the next LoadAudio reads their samples; failures
  // and clips with samples stay. Pointers already handed out keep their header-only clip.
  // Switching samples off removes nothing.
  if (wanted && !g_audioSamples)
    for (auto it = g_audio.begin(); it != g_audio.end();)
      it = it->second && it->second->samples.empty() && it->second->unreadSamples > 0 ? g_audio.erase(it) : std::next(it);
  g_audioSamples = wanted;
}
bool Resources::AudioSamples() { return g_audioSamples; }

// Objects still held by callers live on through their shared_ptr; a later load makes a new one and
// retries earlier failures.
void Resources::ClearCache() {
  g_prefabs.clear();
  g_sprites.clear();
  g_audio.clear();
}

}  // namespace eng
