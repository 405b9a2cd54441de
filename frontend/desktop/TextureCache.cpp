/*
 * Uploads each sprite once as a premultiplied, mipmapped GL texture and returns the same texture
 * name while that sprite lives. Entries are keyed by the sprite's address but hold only a weak
 * reference, so the cache does not keep sprites alive. Get replaces an entry whose sprite is gone,
 * and Sweep frees the rest.
 */
#include "frontend/desktop/TextureCache.h"

#include <vector>

#include "frontend/desktop/MipLevels.h"

namespace tovrin {

TextureCache::~TextureCache() {
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.texture);
}

GLuint TextureCache::Get(const std::shared_ptr<const eng::Sprite>& sprite) {
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return 0;
  auto it = entries_.find(sprite.get());
  if (it != entries_.end()) {
    // A new sprite can be allocated at the address of a destroyed one. The weak reference tells
    // them apart, and the stale texture is deleted before a new one is made.
    if (it->second.sprite.lock() == sprite) return it->second.texture;
    glDeleteTextures(1, &it->second.texture);
    entries_.erase(it);
  }
  // Premultiplied, so that filtering never bleeds the colour of transparent
  // pixels into the edges.
  // (The sprite keeps its file, not the pixels: the texture holds those.)
  std::vector<unsigned char> px = sprite->CopyPixels();
  size_t bytes = static_cast<size_t>(sprite->width) * sprite->height * 4;
  // Too few pixels gives 0 and stores nothing, so the next call tries again.
  if (px.size() < bytes) return 0;
  px.resize(bytes);
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    unsigned a = px[i + 3];
    // Adding 127 rounds to nearest: colour 200 at alpha 128 gives 25727 / 255 = 100.
    for (int k = 0; k < 3; ++k) px[i + k] = static_cast<unsigned char>((px[i + k] * a + 127) / 255);
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // The smaller levels from the CPU (see MipLevels).
  MipLevels::Level level{sprite->width, sprite->height, std::move(px)};
  // Each level is made from the one before, so level has to own its pixels until Next has read
  // them. A width of 0 marks the end of the chain.
  for (GLint n = 1;; ++n) {
    MipLevels::Level next = MipLevels::Next(level.rgba.data(), level.width, level.height);
    if (next.width == 0) break;
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, next.width, next.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.rgba.data());
    level = std::move(next);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  entries_.emplace(sprite.get(), Entry{sprite, tex});
  return tex;
}

void TextureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Expired means the last shared owner has let go, so no caller can ask for this sprite again.
    if (it->second.sprite.expired()) {
      glDeleteTextures(1, &it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tovrin
