#pragma once
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace tovrin {

// Strings rendered with SDL_ttf (DejaVu Sans, regular and bold) into white
// GL textures with premultiplied alpha, to be tinted when drawn. They keep
// one byte a pixel, the coverage, which the texture's swizzle repeats into
// all four channels. A string is
// rendered once per size, weight, wrap width and alignment and kept while
// it is drawn; strings not drawn for a while are dropped.
class TextCache {
 public:
  struct Texture {
    GLuint texture = 0;
    int width = 0, height = 0;  // pixels; rows top first
  };
  enum class Align { Left, Center, Right };

  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Opens the fonts; false with why when the regular face cannot be read.
  bool Init(std::string& why);
  bool ok() const { return !regularPath_.empty(); }

  // Lines wrap at wrapWidth pixels (0: only at line breaks). nullptr when
  // there is nothing to draw.
  const Texture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align);
  // Call once a frame: forgets strings unused for a few seconds.
  void EndFrame();
  size_t size() const { return entries_.size(); }

  static const char* RegularPath();
  static const char* BoldPath();

 private:
  TTF_Font* Font(int pixelSize, bool bold);
  using Key = std::tuple<std::string, int, bool, int, int>;
  struct Entry {
    Texture tex;
    long lastUsed = 0;
  };
  std::map<Key, Entry> entries_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::string regularPath_, boldPath_;
  long frame_ = 0;
};

}  // namespace tovrin
