/*
 * Takes an exclusive flock on a file in the data folder and keeps the descriptor in fd_ for as
 * long as the lock is held. The process id written into the file serves only to name the holder in
 * a message; the flock alone decides who holds the folder.
 */
#include "engine/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace eng {

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::Result DataFolderLock::Acquire(const std::string& dir, std::string& why) {
  // Lets go of a lock held before, so a failed call leaves this object holding nothing.
  Release();
  std::error_code ec;
  // An error here is not looked at: if the folder is missing, the open below fails and reports it.
  std::filesystem::create_directories(dir, ec);
  const std::string path = (std::filesystem::path(dir) / kFileName).string();
  // O_CLOEXEC keeps the lock from living on in a program started by the game.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot create " + path + ": " + std::strerror(errno);
    return Result::NoLock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because later calls may change errno.
    int err = errno;
    if (err == EWOULDBLOCK) {
      // The holder wrote its process id; name it when it can be read.
      char buf[32] = {};
      ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      // Only a plain number is shown as a process id; an empty file or other text leaves that part
      // out.
      bool digits = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
      std::error_code e2;
      std::string shown = std::filesystem::absolute(dir, e2).lexically_normal().string();
      if (e2) shown = dir;
      why = "another copy of the game" + (digits ? " (process " + pid + ")" : std::string()) +
            " is using the data folder " + shown;
      ::close(fd);
      return Result::InUse;
    }
    why = "cannot lock " + path + ": " + std::strerror(err);
    ::close(fd);
    return Result::NoLock;
  }
  fd_ = fd;
  std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, so that a shorter id leaves no digits of a longer one behind: 87 over 12345
  // would otherwise start a line followed by old digits.
  if (::ftruncate(fd_, 0) == 0) {
    ssize_t ignored = ::pwrite(fd_, pid.data(), pid.size(), 0);
    (void)ignored;
  }
  return Result::Held;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace eng
