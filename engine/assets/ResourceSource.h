#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

// Where the resource store's files come from: a folder on disk, or a zip
// archive (as a phone package's assets are). Files are named by safe relative
// paths with their extension ("Prefab/Tovrin/Road.json"); the store checks
// the path before it asks. A source never reads outside its root.
class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  // The file's bytes, or nothing when it is missing or cannot be read.
  virtual std::optional<std::string> Read(const std::string& file) const = 0;
  virtual bool IsFile(const std::string& file) const = 0;
  // The file's length in bytes, known without reading it; nothing when it is
  // missing.
  virtual std::optional<std::uintmax_t> Size(const std::string& file) const = 0;
  // At most `bytes` of the file from `offset` on (fewer near its end, none
  // past it); nothing when it is missing. By default the whole file is read.
  virtual std::optional<std::string> ReadRange(const std::string& file, std::uintmax_t offset, size_t bytes) const {
    auto all = Read(file);
    if (!all) return std::nullopt;
    return offset >= all->size() ? std::string() : all->substr(static_cast<size_t>(offset), bytes);
  }
  // The file's bytes when it holds at most maxBytes. A longer one is not
  // read: nothing, with its length in size. By default its size is asked
  // first, then it is read.
  virtual std::optional<std::string> ReadUpTo(const std::string& file, std::uintmax_t maxBytes,
                                              std::uintmax_t& size) const {
    auto n = Size(file);
    if (!n) return std::nullopt;
    size = *n;
    if (*n > maxBytes) return std::nullopt;
    auto data = Read(file);
    if (data) size = data->size();
    return data;
  }
  // The folder or archive, for messages.
  virtual const std::string& Where() const = 0;
};

}  // namespace eng
