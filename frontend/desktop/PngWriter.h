#pragma once
#include <string>
#include <vector>

namespace tovrin {

// Writes RGBA pixels (top row first) as a PNG file.
class PngWriter {
 public:
  static bool Write(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                    std::string& why);
};

}  // namespace tovrin
