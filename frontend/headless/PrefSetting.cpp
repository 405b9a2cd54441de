/*
 * Turns a KEY=kind:value string into a typed setting and writes it to the global preference store.
 * Parse fills a local and hands it over only at the end, so out is unchanged after a failure;
 * Apply then picks the store's setter by kind.
 */
#include "frontend/headless/PrefSetting.h"

#include "engine/prefs/Prefs.h"
#include "game/data/TableText.h"

namespace tovrin {

bool PrefSetting::Parse(std::string_view spec, PrefSetting& out, std::string& why) {
  // Only the first '=' and the first ':' after it split the text: "a=text:b=c:d" gives key a, kind
  // text and value "b=c:d".
  auto eq = spec.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    why = "expected KEY=kind:value, as in KEY=int:5, KEY=float:1.5 or KEY=text:abc";
    return false;
  }
  std::string_view key = spec.substr(0, eq), v = spec.substr(eq + 1);
  auto colon = v.find(':');
  if (colon == std::string_view::npos) {
    why = "the value needs a kind: int:5, float:1.5 or text:abc";
    return false;
  }
  std::string_view kind = v.substr(0, colon), val = v.substr(colon + 1);
  PrefSetting p;
  p.key = std::string(key);
  if (kind == "int") {
    p.kind = Kind::Int;
    if (!tabletext::ParseInt(tabletext::Trim(val), p.intValue)) {
      why = "\"" + std::string(val) + "\" is not a whole number from -2147483648 to 2147483647";
      return false;
    }
  } else if (kind == "float") {
    p.kind = Kind::Float;
    if (!tabletext::ParseFloat(tabletext::Trim(val), p.floatValue)) {
      why = "\"" + std::string(val) + "\" is not a decimal number (as in 1.5 or 2e3)";
      return false;
    }
  } else if (kind == "text") {
    p.kind = Kind::Text;
    // Text is kept as given, blanks included, and may be empty, while numbers are trimmed first.
    p.text = std::string(val);
  } else {
    why = "unknown kind \"" + std::string(kind) + "\" (int, float or text)";
    return false;
  }
  out = std::move(p);
  return true;
}

void PrefSetting::Apply() const {
  auto& store = eng::Prefs::Global();
  switch (kind) {
    case Kind::Int: store.SetInt(key, intValue); break;
    case Kind::Float: store.SetFloat(key, floatValue); break;
    case Kind::Text: store.SetString(key, text); break;
  }
}

}  // namespace tovrin
