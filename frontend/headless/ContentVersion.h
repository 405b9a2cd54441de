#pragma once
#include <string>

namespace tovrin {

// A digest of the content that decides what a session does: every template
// and text file (.json, .txt) under the resource folder, by path and bytes.
// Sprites and sounds are left out; they change nothing a trace shows.
// 16 hex digits; "none" when the folder cannot be read.
std::string ContentVersion(const std::string& resourceRoot);

}  // namespace tovrin
