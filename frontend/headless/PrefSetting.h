#pragma once
#include <string>
#include <string_view>

namespace tovrin {

// One "KEY=kind:value" setting from the command line (--pref), checked before
// anything runs. kind is int, float or text; numbers follow the data tables'
// grammar (tabletext::ParseInt / ParseFloat, blanks around them trimmed).
struct PrefSetting {
  enum class Kind { Int, Float, Text };
  std::string key;
  Kind kind = Kind::Text;
  int intValue = 0;
  float floatValue = 0;
  std::string text;

  // False, with why in one line, when spec is malformed.
  static bool Parse(std::string_view spec, PrefSetting& out, std::string& why);
  // Writes the value to the global preference store.
  void Apply() const;
};

}  // namespace tovrin
