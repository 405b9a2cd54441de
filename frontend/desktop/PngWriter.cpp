/*
 * Checks that the pixels fill the picture (2 x 2 needs 16 bytes) and has stb write them, putting
 * the reason for a failure in why.
 */
#include "frontend/desktop/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace tovrin {

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                      std::string& why) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    why = "no picture to write";
    return false;
  }
  // Cleared first, so that an older error is not reported as this one's reason.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    why = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

}  // namespace tovrin
