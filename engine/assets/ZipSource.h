#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/assets/ResourceSource.h"

namespace eng {

// Files inside a zip archive (libzip), read whole when the archive opens:
// the game's resources are small, and a damaged archive is found before the
// game starts rather than halfway through a level.
class ZipSource : public ResourceSource {
 public:
  // Limits on what an archive may unpack to.
  static constexpr size_t kMaxEntries = 100000;
  static constexpr unsigned long long kMaxBytes = 256ull << 20;

  // The archive's files, or nullptr with one line in error when the archive is
  // missing, damaged, too large, or holds an entry whose name leads outside
  // it (absolute, "..", backslashes, control characters), a symbolic link or
  // the same name twice.
  static std::unique_ptr<ZipSource> Open(const std::string& archive, std::string& error);

  std::optional<std::string> Read(const std::string& file) const override;
  bool IsFile(const std::string& file) const override { return files_.count(file) > 0; }
  std::optional<std::uintmax_t> Size(const std::string& file) const override;
  const std::string& Where() const override { return archive_; }
  size_t size() const { return files_.size(); }

 private:
  explicit ZipSource(std::string archive) : archive_(std::move(archive)) {}
  std::string archive_;
  std::map<std::string, std::string> files_;
};

}  // namespace eng
