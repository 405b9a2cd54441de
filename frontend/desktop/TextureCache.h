#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "engine/assets/Resources.h"

namespace tovrin {

// GL textures of sprites with premultiplied alpha, made on first draw and kept while the sprite lives.
// Textures hold the sprite's rows top first: texture v = 0 is its top.
class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // 0 for a sprite without pixels.
  GLuint Get(const std::shared_ptr<const eng::Sprite>& sprite);
  void Sweep();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const eng::Sprite> sprite;
    GLuint texture = 0;
  };
  std::unordered_map<const eng::Sprite*, Entry> entries_;
};

}  // namespace tovrin
