#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::tabletext {

// White space as the table tools see it: ASCII blanks, CR, and the Unicode
// spaces spreadsheet exports leave behind (no-break, ideographic, ...), in UTF-8.
std::string_view Trim(std::string_view s);
std::string TrimCopy(std::string_view s);
// Every piece between separators, empty ones included.
std::vector<std::string_view> Split(std::string_view s, char separator);
std::string ToLowerAscii(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Whole-text parses of an already trimmed cell: an optional sign and digits
// (integers), or a decimal number with optional exponent (floats). False when
// the text is anything else or out of range.
bool ParseInt(std::string_view s, int& out);
bool ParseInt64(std::string_view s, long long& out);
bool ParseFloat(std::string_view s, float& out);
bool ParseDouble(std::string_view s, double& out);
// "true" or "false" in any letter case.
bool ParseBool(std::string_view s, bool& out);

}  // namespace tovrin::tabletext
