// A sprite read from a file decodes its pixels when first asked. A reader
// that moves them elsewhere (a texture) takes a copy and leaves the file
// encoded; one that reads them in place keeps them decoded.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"

using namespace eng;

namespace {

const std::vector<unsigned char> kPixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};

std::string Png(int w, int h, const std::vector<unsigned char>& rgba) {
  std::string out;
  stbi_write_png_to_func([](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  }, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

Sprite FromFile(const std::string& file) {
  Sprite s;
  s.name = "tile";
  s.width = 2;
  s.height = 2;
  s.SetEncoded(file);
  return s;
}

TEST(Sprite, EveryWayOfReadingGivesTheFilesPixels) {
  const std::string file = Png(2, 2, kPixels);
  {
    Sprite s = FromFile(file);
    EXPECT_EQ(s.CopyPixels(), kPixels);
    EXPECT_EQ(s.CopyPixels(), kPixels);  // still encoded: decoded again
    EXPECT_EQ(s.rgba(), kPixels);
    EXPECT_EQ(s.CopyPixels(), kPixels);  // now from the kept pixels
  }
  {
    Sprite made;
    made.width = made.height = 2;
    made.SetPixels(kPixels);
    EXPECT_EQ(made.CopyPixels(), kPixels);
    EXPECT_EQ(made.rgba(), kPixels);
  }
}

TEST(Sprite, ADamagedFileGivesNoPixelsEitherWay) {
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"cut short", Png(2, 2, kPixels).substr(0, 40)},
      {"another size than its header said", Png(1, 1, {1, 2, 3, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sprite s = FromFile(c.file);
    EXPECT_TRUE(s.CopyPixels().empty());
    EXPECT_TRUE(s.rgba().empty());
  }
}

}  // namespace
