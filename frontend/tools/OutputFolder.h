#pragma once
#include <string>

namespace tovrin {

// A folder the level tools write their files into.
class OutputFolder {
 public:
  // Whether files can be made in dir (made when missing if make); why not otherwise.
  static bool Writable(const std::string& dir, bool make, std::string& why);
};

}  // namespace tovrin
