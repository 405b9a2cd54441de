#pragma once
#include <string>
#include <string_view>

namespace eng {

// Text from outside (files, the command line, the store) on its way to the
// log and the trace: invalid UTF-8 is replaced, so that every line written is
// valid UTF-8 and no JSON writer throws on it.
class Utf8 {
 public:
  static bool IsValid(std::string_view s);
  // s with each invalid byte replaced by U+FFFD; s itself when already valid.
  static std::string Valid(std::string_view s);
};

}  // namespace eng
