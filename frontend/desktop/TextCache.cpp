/*
 * Turns strings into one-channel GL textures and hands out the same texture until the string falls
 * out of use. Init must succeed first, since Get answers nullptr while no regular font path is
 * set. A miss in Get opens or reuses a font, renders through SDL_ttf, copies out the alpha bytes
 * and uploads them. Get stamps entries with the frame counter that EndFrame advances, and EndFrame
 * evicts by the age of that stamp. Get, EndFrame and the destructor make GL calls, so they need
 * the context current.
 */
#include "frontend/desktop/TextCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace tovrin {
namespace {
constexpr long kKeepFrames = 180;
constexpr int kMaxPixelSize = 512;

bool Readable(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}
}  // namespace

const char* TextCache::RegularPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
const char* TextCache::BoldPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

TextCache::~TextCache() {
  // Entries whose rendering failed hold texture 0, which glDeleteTextures ignores.
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.tex.texture);
  // Fonts have to be closed before TTF_Quit shuts down the library they belong to.
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (TTF_WasInit()) TTF_Quit();
}

bool TextCache::Init(std::string& why) {
  if (TTF_Init() != 0) {
    why = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  if (!Readable(RegularPath())) {
    why = std::string("cannot read the font ") + RegularPath() + " (package fonts-dejavu-core)";
    return false;
  }
  regularPath_ = RegularPath();
  // A missing bold face is not an error: bold text then uses the regular file.
  boldPath_ = Readable(BoldPath()) ? BoldPath() : RegularPath();
  return true;
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
  if (!f) eng::log::Warning(std::string("cannot open the font: ") + TTF_GetError());
  // A failed open is stored as null too, so the warning appears once per size and weight rather
  // than on every request.
  fonts_[key] = f;
  return f;
}

const TextCache::Texture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                         Align align) {
  if (!ok() || text.empty() || pixelSize <= 0) return nullptr;
  // Clamping before the key is built makes all larger sizes share the entries and font of the 512
  // size.
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  wrapWidth = std::max(0, wrapWidth);
  Key key{text, pixelSize, bold, wrapWidth, static_cast<int>(align)};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex.texture ? &it->second.tex : nullptr;
  }
  // The entry exists before rendering starts, so each early return below leaves it with texture 0.
  // Later calls find it and return nullptr without rendering again, until it is evicted. Map nodes
  // do not move, so the returned pointer holds until EndFrame erases the entry.
  Entry& e = entries_[key];
  e.lastUsed = frame_;
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                         : TTF_WRAPPED_ALIGN_RIGHT);
  // Wrap only what does not fit on one line.
  int oneLineW = 0, oneLineH = 0;
  bool multiLine = text.find('\n') != std::string::npos;
  // A 90 pixel line with a wrap width of 200 gets 0 here and takes the single-line renderer. The
  // key keeps the 200 that was asked for.
  if (!multiLine && TTF_SizeUTF8(font, text.c_str(), &oneLineW, &oneLineH) == 0 && oneLineW <= wrapWidth)
    wrapWidth = 0;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = (wrapWidth > 0 || multiLine)
                       ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                       : TTF_RenderUTF8_Blended(font, text.c_str(), white);
  if (!s) return nullptr;
  // White text premultiplied is its coverage in all four channels: one
  // channel is kept, and the texture repeats it into the other three.
  if (s->format->BytesPerPixel != 4 || s->format->Amask == 0) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = argb;
    if (!s) return nullptr;
  }
  std::vector<unsigned char> coverage(static_cast<size_t>(s->w) * s->h);
  SDL_LockSurface(s);
  const Uint32 mask = s->format->Amask;
  const int shift = s->format->Ashift;
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, which may be larger than four bytes times the width.
    const auto* row = reinterpret_cast<const unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    unsigned char* out = &coverage[static_cast<size_t>(y) * s->w];
    for (int x = 0; x < s->w; ++x) {
      Uint32 p = 0;
      std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
      // With an alpha mask of 0xFF000000 and a shift of 24, pixel 0x80FFFFFF gives coverage 0x80.
      out[x] = static_cast<unsigned char>((p & mask) >> shift);
    }
  }
  SDL_UnlockSurface(s);
  e.tex.width = s->w;
  e.tex.height = s->h;
  SDL_FreeSurface(s);
  if (e.tex.width <= 0 || e.tex.height <= 0) return nullptr;
  glGenTextures(1, &e.tex.texture);
  glBindTexture(GL_TEXTURE_2D, e.tex.texture);
  // Rows are packed at one byte a pixel; under GL's default alignment of 4, a width of 5 would be
  // read as 8 bytes a row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, e.tex.width, e.tex.height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
  for (GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A})
    glTexParameteri(GL_TEXTURE_2D, channel, GL_RED);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return &e.tex;
}

void TextCache::EndFrame() {
  ++frame_;
  // The sweep runs on every 60th frame, so an entry outlives the limit a little: last used at
  // frame 10, it is 170 old at frame 180 and stays, then 230 old at frame 240 and goes.
  if (frame_ % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.tex.texture) glDeleteTextures(1, &it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tovrin
