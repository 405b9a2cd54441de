#include "engine/assets/FolderSource.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace eng {

FolderSource::FolderSource(std::string root) : root_(std::move(root)) {}

std::string FolderSource::Resolve(const std::string& file) const {
  std::error_code ec;
  fs::path real = fs::canonical(fs::path(root_) / file, ec);
  if (ec || !fs::is_regular_file(real, ec)) return "";
  // The root is resolved on every call: it may itself be a link, or be
  // replaced while the game runs.
  fs::path base = fs::canonical(root_, ec);
  if (ec) return "";
  auto rel = real.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return "";
  return real.string();
}

std::optional<std::string> FolderSource::Read(const std::string& file) const {
  std::string real = Resolve(file);
  if (real.empty()) return std::nullopt;
  std::ifstream in(real, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool FolderSource::IsFile(const std::string& file) const { return !Resolve(file).empty(); }

std::optional<std::uintmax_t> FolderSource::Size(const std::string& file) const {
  std::string real = Resolve(file);
  if (real.empty()) return std::nullopt;
  std::error_code ec;
  std::uintmax_t n = fs::file_size(real, ec);
  if (ec) return std::nullopt;
  return n;
}

}  // namespace eng
