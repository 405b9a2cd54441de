#pragma once
#include <string>

#include "engine/assets/ResourceSource.h"

namespace eng {

// Files under a folder. A symbolic link that leads out of the folder reads as
// missing, whatever it points at; links that stay inside are followed.
class FolderSource : public ResourceSource {
 public:
  explicit FolderSource(std::string root);
  std::optional<std::string> Read(const std::string& file) const override;
  bool IsFile(const std::string& file) const override;
  std::optional<std::uintmax_t> Size(const std::string& file) const override;
  std::optional<std::string> ReadUpTo(const std::string& file, std::uintmax_t maxBytes,
                                      std::uintmax_t& size) const override;
  std::optional<std::string> ReadRange(const std::string& file, std::uintmax_t offset, size_t bytes) const override;
  const std::string& Where() const override { return root_; }

 private:
  std::string root_;
};

}  // namespace eng
