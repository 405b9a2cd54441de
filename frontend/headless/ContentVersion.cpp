/*
 * Lists the template and text files under a folder, sorts their relative paths and feeds each
 * path, length and content into one running 64-bit FNV-1a hash, printed as hex. A path that is not
 * a folder, or a walk that breaks off, gives "none" instead of a digest of part of the files.
 */
#include "frontend/headless/ContentVersion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace tovrin {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull, kFnvPrime = 1099511628211ull;

void Mix(std::uint64_t& h, const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= kFnvPrime;
  }
}

}  // namespace

std::string ContentVersion(const std::string& resourceRoot) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path root(resourceRoot);
  if (!fs::is_directory(root, ec)) return "none";
  std::vector<std::string> files;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    auto ext = it->path().extension().string();
    if (ext != ".json" && ext != ".txt") continue;
    files.push_back(it->path().lexically_relative(root).generic_string());
  }
  if (ec) return "none";
  // The directory walk comes in no particular order; unsorted, the same content could give
  // different digests.
  std::sort(files.begin(), files.end());
  std::uint64_t h = kFnvOffset;
  for (const auto& rel : files) {
    Mix(h, rel.data(), rel.size() + 1);  // with its terminating zero, so names and bytes cannot run together
    std::ifstream in(root / rel, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length goes in ahead of the bytes, so the end of one file cannot pass for the name of
    // the next.
    std::uint64_t n = bytes.size();
    Mix(h, reinterpret_cast<const char*>(&n), sizeof n);
    Mix(h, bytes.data(), bytes.size());
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace tovrin
