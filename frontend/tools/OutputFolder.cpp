/*
 * Tells whether the tools can write into a folder, by creating and removing a small file there; an
 * empty name means the current folder.
 */
#include "frontend/tools/OutputFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace tovrin {

bool OutputFolder::Writable(const std::string& dir, bool make, std::string& why) {
  std::error_code ec;
  std::filesystem::path p = dir.empty() ? std::filesystem::path(".") : std::filesystem::path(dir);
  if (std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec)) {
    why = "not a folder";
    return false;
  }
  if (!std::filesystem::exists(p, ec)) {
    if (!make) {
      why = "no such folder";
      return false;
    }
    std::filesystem::create_directories(p, ec);
    if (ec) {
      why = "cannot make the folder (" + ec.message() + ")";
      return false;
    }
  }
  // Permission bits say little (to root, say, or on a read-only disk): try.
  std::filesystem::path probe = p / (".tovrin_probe_" + std::to_string(::getpid()));
  // O_EXCL refuses a name that already exists, so the remove below deletes only a file made here.
  // The process id in the name keeps tools running side by side apart.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    why = "the folder is not writable";
    return false;
  }
  ::close(fd);
  std::filesystem::remove(probe, ec);
  return true;
}

}  // namespace tovrin
