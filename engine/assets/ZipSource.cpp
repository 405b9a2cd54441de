/*
 * Unpacks a whole zip archive into a map from path to contents, then answers lookups from memory.
 * Open walks the entries once and checks each one's name, type and size before reading its data.
 * The first problem ends the walk with nullptr and a message, so a half-filled source never
 * reaches the caller. The archive is closed when Open returns; Read and Size need just the map.
 */
#include "engine/assets/ZipSource.h"

#include <sys/stat.h>

#include "engine/assets/Resources.h"
#include "engine/assets/ZipLibrary.h"

namespace eng {
namespace {

// Discards instead of closing, since a read-only archive has nothing to write back. The deleter
// carries the table because libzip's functions are reachable only through it.
struct ZipCloser {
  const ZipLibrary* lib;
  void operator()(zip_t* z) const { lib->discard(z); }
};
struct FileCloser {
  const ZipLibrary* lib;
  void operator()(zip_file_t* f) const { lib->fclose(f); }
};

// Keeps an error on one line whatever bytes a name holds: a newline (0x0a) becomes \x0a. The loop
// variable is unsigned so that bytes from 0x80 up pass through instead of comparing as negative
// and indexing hex out of range.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

std::unique_ptr<ZipSource> ZipSource::Open(const std::string& archive, std::string& error) {
  const std::string what = "resource archive " + archive;
  std::string why;
  const ZipLibrary* zl = ZipLibrary::Get(why);
  if (!zl) {
    error = what + " cannot be opened: " + why;
    return nullptr;
  }
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> z(zl->open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code), ZipCloser{zl});
  if (!z) {
    zip_error_t ze;
    zl->error_init_with_code(&ze, code);
    error = what + " cannot be opened: " + zl->error_strerror(&ze);
    zl->error_fini(&ze);
    return nullptr;
  }
  zip_int64_t n = zl->get_num_entries(z.get(), 0);
  if (n < 0 || static_cast<unsigned long long>(n) > kMaxEntries) {
    error = what + " holds too many entries";
    return nullptr;
  }
  std::unique_ptr<ZipSource> src(new ZipSource(archive));
  unsigned long long total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(n); ++i) {
    // Raw means the name's bytes as stored, without conversion, so the path checked is also the
    // key used for lookups.
    const char* raw = zl->get_name(z.get(), i, ZIP_FL_ENC_RAW);
    if (!raw) {
      error = what + " is damaged: " + zl->strerror(z.get());
      return nullptr;
    }
    std::string name = raw;
    // A trailing slash marks a folder: "maps/" is checked as "maps". Folders pass the name and
    // link checks too, but are not stored.
    bool dir = !name.empty() && name.back() == '/';
    std::string path = dir ? name.substr(0, name.size() - 1) : name;
    if (!Resources::IsSafePath(path)) {
      error = what + ": entry " + Quoted(name) + " leads outside the archive";
      return nullptr;
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    // For entries made on Unix the upper 16 bits of the attributes hold the file mode.
    if (zl->file_get_external_attributes(z.get(), i, 0, &opsys, &attr) == 0 && opsys == ZIP_OPSYS_UNIX &&
        ((attr >> 16) & S_IFMT) == S_IFLNK) {
      error = what + ": entry " + Quoted(name) + " is a symbolic link";
      return nullptr;
    }
    if (dir) continue;
    if (src->files_.count(path)) {
      error = what + ": entry " + Quoted(name) + " appears twice";
      return nullptr;
    }
    zip_stat_t st;
    zl->stat_init(&st);
    if (zl->stat_index(z.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
      error = what + " is damaged: " + zl->strerror(z.get());
      return nullptr;
    }
    // Must come before the buffer is allocated. Testing st.size by itself also catches a size so
    // large that the sum would wrap; two entries of 200 and 100 MiB fail on the total.
    total += st.size;
    if (st.size > kMaxBytes || total > kMaxBytes) {
      error = what + " unpacks to more than " + std::to_string(kMaxBytes >> 20) + " MiB";
      return nullptr;
    }
    std::unique_ptr<zip_file_t, FileCloser> f(zl->fopen_index(z.get(), i, 0), FileCloser{zl});
    if (!f) {
      error = what + ": entry " + Quoted(name) + " cannot be read: " + zl->strerror(z.get());
      return nullptr;
    }
    std::string data(static_cast<size_t>(st.size), '\0');
    zip_int64_t got = data.empty() ? 0 : zl->fread(f.get(), data.data(), data.size());
    // Reading on to the end makes libzip check the entry's CRC.
    char extra = 0;
    zip_int64_t more = got >= 0 ? zl->fread(f.get(), &extra, 1) : -1;
    // A short read, a failed check at the end, or data beyond the stated size all count as damage.
    if (got != static_cast<zip_int64_t>(data.size()) || more != 0) {
      error = what + ": entry " + Quoted(name) + " is damaged: " + zl->file_strerror(f.get());
      return nullptr;
    }
    src->files_.emplace(std::move(path), std::move(data));
  }
  return src;
}

// Returns a copy. An empty file gives an empty string, a missing one nullopt.
std::optional<std::string> ZipSource::Read(const std::string& file) const {
  auto it = files_.find(file);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::uintmax_t> ZipSource::Size(const std::string& file) const {
  auto it = files_.find(file);
  if (it == files_.end()) return std::nullopt;
  return it->second.size();
}

}  // namespace eng
