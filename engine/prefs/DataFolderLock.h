#pragma once
#include <string>

namespace eng {

// One game per data folder: an exclusive lock on DATA/tovrin.lock held for as
// long as this object holds it. The kernel drops it when the process ends,
// however it ends (kill -9 included), so a stale lock file never blocks a
// new start.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "tovrin.lock";

  enum class Result {
    Held,     // this process holds the folder
    InUse,    // another process holds it
    NoLock,   // the lock file cannot be made or locked here (read-only folder, no lock support)
  };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Never waits. `why` says what went wrong for InUse and NoLock.
  Result Acquire(const std::string& dir, std::string& why);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace eng
