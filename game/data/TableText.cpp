/*
 * Cleans and parses the text of table cells. Trim cuts UTF-8 white space from both ends, one
 * character at a time; the parsers do not trim, so it has to run before them. Integers and reals
 * share one template each, which writes the result only on success, so a caller's default survives
 * bad input. Trim and Split return views into the caller's text, which must outlive them.
 */
#include "game/data/TableText.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace tovrin::tabletext {
namespace {

// Length in bytes of the white-space character starting at s[i], or 0.
size_t SpaceAt(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  // Reads past the end as 0, so a sequence cut short by the end of the text matches nothing.
  auto byte = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  if (c == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;  // U+0085, U+00A0
  if (c == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3;    // U+1680
  if (c == 0xE2 && byte(1) == 0x80) {
    unsigned char d = byte(2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;  // U+3000
  if (c == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) return 3;  // U+FEFF (byte order mark)
  return 0;
}

// Length of the white-space character ending just before s[end], or 0.
size_t SpaceBefore(std::string_view s, size_t end) {
  for (size_t len = 1; len <= 3 && len <= end; ++len) {
    size_t start = end - len;
    // The match must reach end exactly. For "5" followed by the bytes C2 A0, one byte back is A0,
    // which starts no space, and two bytes back gives a length of 2.
    if (SpaceAt(s, start) == len) return len;
  }
  return 0;
}

// "+5" becomes "5", while "+-5" and a lone "+" are left as they are for from_chars to refuse.
std::string_view StripPlus(std::string_view s) {
  // from_chars takes a minus but not a plus.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') return s.substr(1);
  return s;
}

template <class T>
bool ParseIntegral(std::string_view s, T& out) {
  s = StripPlus(s);
  if (s.empty()) return false;
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Stopping short of the end means stray text, so "12a" and "1.5" are refused as integers.
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}

template <class T>
bool ParseReal(std::string_view s, T& out) {
  s = StripPlus(s);
  if (s.empty()) return false;
  // Only plain decimal notation; "inf", "nan" and hex floats are not numbers here.
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range && p == s.data() + s.size()) {
    // Too small for T (1e-50 as a float) rounds towards zero, as a compiler
    // would; too large stays refused.
    long double wide = 0;
    auto [wp, wec] = std::from_chars(s.data(), s.data() + s.size(), wide, std::chars_format::general);
    // For a float, 1e-50 is below 1 here and ends up as 0, while 1e50 is not and is refused.
    if (wec != std::errc() || wp != s.data() + s.size() || !(std::fabs(wide) < 1.0L)) return false;
    v = static_cast<T>(wide);
    ec = std::errc();
  }
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

std::string_view Trim(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    size_t n = SpaceAt(s, b);
    if (!n) break;
    b += n;
  }
  size_t e = s.size();
  while (e > b) {
    size_t n = SpaceBefore(s, e);
    // SpaceBefore sees the whole text, so a match could begin before b; stopping there keeps e
    // from passing b and the length below from wrapping.
    if (!n || e - n < b) break;
    e -= n;
  }
  return s.substr(b, e - b);
}

std::string TrimCopy(std::string_view s) { return std::string(Trim(s)); }

std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t p = s.find(separator, start);
    if (p == std::string_view::npos) {
      // The last piece is added even when empty: "a," split at the comma gives "a" and "", and an
      // empty text gives one empty piece.
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  // Bytes of multi-byte UTF-8 characters lie outside A to Z and stay untouched.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool ParseInt(std::string_view s, int& out) { return ParseIntegral(s, out); }
bool ParseInt64(std::string_view s, long long& out) { return ParseIntegral(s, out); }
bool ParseFloat(std::string_view s, float& out) { return ParseReal(s, out); }
bool ParseDouble(std::string_view s, double& out) { return ParseReal(s, out); }

// "1", "0" and an empty cell are refused and leave out unchanged.
bool ParseBool(std::string_view s, bool& out) {
  if (EqualsIgnoreCase(s, "true")) {
    out = true;
    return true;
  }
  if (EqualsIgnoreCase(s, "false")) {
    out = false;
    return true;
  }
  return false;
}

}  // namespace tovrin::tabletext
