#include "engine/assets/FolderSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#ifdef __linux__
#include <linux/openat2.h>
#endif

namespace fs = std::filesystem;

namespace eng {
namespace {

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// What the kernel's confined open found: the file opened, a path that leaves
// the folder (or that the kernel cannot confine), or no such file.
enum class Confined { kOpened, kAsk, kMissing };

// Opens file below the folder in one step when the kernel can hold the walk
// to the folder (no "..", no link leading out, no absolute link at all).
Confined OpenBeneath(const std::string& root, const std::string& file, Fd& out) {
#if defined(__linux__) && defined(SYS_openat2)
  Fd dir(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return Confined::kMissing;
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;  // a pipe in the folder never blocks the read
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  int fd;
  do {
    fd = static_cast<int>(::syscall(SYS_openat2, dir.get(), file.c_str(), &how, sizeof how));
  } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
  if (fd >= 0) {
    out = Fd(fd);
    return Confined::kOpened;
  }
  // ENOENT and ENOTDIR are plain misses; anything else (a link out, an
  // absolute link that may still land inside, an old kernel) is decided by
  // resolving the whole path.
  return errno == ENOENT || errno == ENOTDIR ? Confined::kMissing : Confined::kAsk;
#else
  (void)root;
  (void)file;
  (void)out;
  return Confined::kAsk;
#endif
}

// The file opened when it is a regular file inside the folder.
Fd OpenInside(const std::string& root, const std::string& file, struct stat& st) {
  Fd fd;
  switch (OpenBeneath(root, file, fd)) {
    case Confined::kOpened:
      break;
    case Confined::kMissing:
      return Fd();
    case Confined::kAsk: {
      std::error_code ec;
      fs::path real = fs::canonical(fs::path(root) / file, ec);
      if (ec) return Fd();
      // The root is resolved on every call: it may itself be a link, or be
      // replaced while the game runs.
      fs::path base = fs::canonical(root, ec);
      if (ec) return Fd();
      auto rel = real.lexically_relative(base);
      if (rel.empty() || *rel.begin() == "..") return Fd();
      fd = Fd(::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
      break;
    }
  }
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Fd();
  return fd;
}

// The whole of an open file, st its status when opened.
std::optional<std::string> ReadOpen(const Fd& fd, const struct stat& st) {
  // One read into a string of the file's size; a file that grew meanwhile
  // is read to its end all the same.
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  auto readSome = [&](char* to, size_t n) {
    for (;;) {
      ssize_t r = ::read(fd.get(), to, n);
      if (r >= 0 || errno != EINTR) return r;
    }
  };
  while (got < data.size()) {
    ssize_t n = readSome(data.data() + got, data.size() - got);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == data.size()) {
    char more[4096];
    for (ssize_t n; (n = readSome(more, sizeof more)) != 0;) {
      if (n < 0) return std::nullopt;
      data.append(more, static_cast<size_t>(n));
      got += static_cast<size_t>(n);
    }
  }
  data.resize(got);
  return data;
}

}  // namespace

FolderSource::FolderSource(std::string root) : root_(std::move(root)) {}

std::optional<std::string> FolderSource::Read(const std::string& file) const {
  struct stat st {};
  Fd fd = OpenInside(root_, file, st);
  if (!fd) return std::nullopt;
  return ReadOpen(fd, st);
}

std::optional<std::string> FolderSource::ReadUpTo(const std::string& file, std::uintmax_t maxBytes,
                                                  std::uintmax_t& size) const {
  struct stat st {};
  Fd fd = OpenInside(root_, file, st);
  if (!fd) return std::nullopt;
  size = static_cast<std::uintmax_t>(st.st_size);
  if (size > maxBytes) return std::nullopt;
  auto data = ReadOpen(fd, st);
  if (data) size = data->size();
  return data;
}

bool FolderSource::IsFile(const std::string& file) const {
  struct stat st {};
  return static_cast<bool>(OpenInside(root_, file, st));
}

std::optional<std::uintmax_t> FolderSource::Size(const std::string& file) const {
  struct stat st {};
  if (!OpenInside(root_, file, st)) return std::nullopt;
  return static_cast<std::uintmax_t>(st.st_size);
}

std::optional<std::string> FolderSource::ReadRange(const std::string& file, std::uintmax_t offset,
                                                   size_t bytes) const {
  struct stat st {};
  Fd fd = OpenInside(root_, file, st);
  if (!fd) return std::nullopt;
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (offset >= size) return std::string();
  std::string data(static_cast<size_t>(std::min<std::uintmax_t>(bytes, size - offset)), '\0');
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = ::pread(fd.get(), data.data() + got, data.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return data;
}

}  // namespace eng
