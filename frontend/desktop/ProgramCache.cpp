/*
 * Keeps linked GL programs on disk so that a later start can skip compiling them. Key hashes the
 * driver, the processor count and both sources into a file name; Load tries that file, and when it
 * fails the caller can compile, with PrepareLink before linking and Store after it. Store also
 * prunes the folder. The folder, the counters and the driver probe live in one state shared by the
 * whole process, and an empty folder turns loading and storing off.
 */
#include "frontend/desktop/ProgramCache.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// File layout: magic, binary format, payload length, key, payload.
constexpr char kMagic[8] = {'T', 'O', 'V', 'R', 'P', 'R', 'G', '1'};
// 24 bytes: the format sits at offset 8, the payload length at 12 and the key at 16. Load and
// Store both rely on this order.
constexpr size_t kHeader = sizeof kMagic + 4 + 4 + 8;
constexpr uint32_t kMaxPayload = 32u << 20;  // no program comes near this

struct State {
  std::string folder;
  bool probed = false;
  bool usable = false;
  int loaded = 0;
  int compiled = 0;
};

State& S() {
  static State s;
  return s;
}

// Binary programs need GL 4.1, ARB_get_program_binary or ES 3.0, and at
// least one format the driver will hand out.
bool Usable() {
  State& s = S();
  if (s.probed) return s.usable;
  // Asked once per process, so the first call needs a current GL context; SetFolder does not reset
  // the answer.
  s.probed = true;
  const bool api = epoxy_is_desktop_gl() ? (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary"))
                                         : epoxy_gl_version() >= 30;
  GLint formats = 0;
  if (api) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  while (glGetError() != GL_NO_ERROR) {
  }
  s.usable = api && formats > 0;
  return s.usable;
}

void Mix(uint64_t& h, const void* data, size_t n) {
  // FNV-1a, 64 bits: the same name for the same program on every run.
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

void MixText(uint64_t& h, const char* text) {
  const char* t = text ? text : "";
  const size_t n = std::strlen(t);
  // The length goes in ahead of the text, so that "ab" then "c" hashes differently from "a" then
  // "bc". A null text counts as an empty one.
  Mix(h, &n, sizeof n);
  Mix(h, t, n);
}

fs::path FileFor(uint64_t key) {
  char name[32];
  // Padded to 16 hex digits, so key 255 gives 00000000000000ff.bin.
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
  return fs::path(S().folder) / name;
}

template <typename T>
void Put(std::vector<char>& out, const T& v) {
  const char* p = reinterpret_cast<const char*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

template <typename T>
T Get(const std::vector<char>& in, size_t at) {
  T v;
  // Copied byte by byte because the offset need not be aligned for T. There is no bounds check:
  // the caller makes sure that at + sizeof(T) fits.
  std::memcpy(&v, in.data() + at, sizeof v);
  return v;
}

}  // namespace

void ProgramCache::SetFolder(std::string folder) {
  State& s = S();
  s.folder = std::move(folder);
  // The counters start again with each folder.
  s.loaded = s.compiled = 0;
}

const std::string& ProgramCache::folder() { return S().folder; }
int ProgramCache::loaded() { return S().loaded; }
int ProgramCache::compiled() { return S().compiled; }
void ProgramCache::CountCompiled() { ++S().compiled; }

uint64_t ProgramCache::Key(const std::string& vertexSource, const std::string& fragmentSource) {
  uint64_t h = 14695981039346656037ull;
  // The driver's strings are part of the key, so an updated driver looks for other files instead
  // of loading its predecessor's. This needs a current GL context.
  for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
    MixText(h, reinterpret_cast<const char*>(glGetString(name)));
  // A software driver's programs hold code for the processors it may use
  // (Mesa refuses them on fewer or more): one file for each such set.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int usable = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  Mix(h, &usable, sizeof usable);
  MixText(h, vertexSource.c_str());
  MixText(h, fragmentSource.c_str());
  return h;
}

bool ProgramCache::Load(GLuint program, uint64_t key) {
  if (S().folder.empty() || !Usable()) return false;
  std::error_code ec;
  const fs::path file = FileFor(key);
  const auto size = fs::file_size(file, ec);
  // The size is checked before the buffer is allocated, so a damaged or foreign file cannot ask
  // for an enormous one. From here on the header is known to fit.
  if (ec || size < kHeader || size > kHeader + kMaxPayload) return false;
  std::vector<char> bytes(static_cast<size_t>(size));
  {
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  const auto format = Get<uint32_t>(bytes, sizeof kMagic);
  const auto length = Get<uint32_t>(bytes, sizeof kMagic + 4);
  const auto stored = Get<uint64_t>(bytes, sizeof kMagic + 8);
  // A file cut short fails on the length: 100 bytes on disk must announce a payload of 76. The
  // stored key has to match the one asked for, whatever the file's name says.
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 || length != size - kHeader || stored != key) return false;
  // The driver checks the payload itself and refuses what it did not make.
  glProgramBinary(program, static_cast<GLenum>(format), bytes.data() + kHeader, static_cast<GLsizei>(length));
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // A refused binary can leave a GL error behind; it is drained here so that a later glGetError
  // does not blame another call.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!ok) return false;
  ++S().loaded;
  return true;
}

void ProgramCache::PrepareLink(GLuint program) {
  if (S().folder.empty() || !Usable()) return;
  // The hint takes effect at the next link, so this has to run before the program is linked.
  glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::Store(GLuint program, uint64_t key) {
  if (S().folder.empty() || !Usable()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<uint32_t>(length) > kMaxPayload) {
    while (glGetError() != GL_NO_ERROR) {
    }
    return;
  }
  std::vector<char> bytes(kMagic, kMagic + sizeof kMagic);
  GLenum format = 0;
  GLsizei written = 0;
  std::vector<char> payload(static_cast<size_t>(length));
  glGetProgramBinary(program, length, &written, &format, payload.data());
  // An error still pending from an earlier GL call also lands here and means the program is not
  // stored.
  if (glGetError() != GL_NO_ERROR || written <= 0 || written > length) {
    while (glGetError() != GL_NO_ERROR) {
    }
    return;
  }
  Put(bytes, static_cast<uint32_t>(format));
  Put(bytes, static_cast<uint32_t>(written));
  Put(bytes, key);
  // Only the bytes the driver wrote are kept, which may be fewer than the length it announced.
  bytes.insert(bytes.end(), payload.begin(), payload.begin() + written);

  // Written beside its place and renamed over it: a reader sees a whole
  // file or none, even with two copies of the game starting at once.
  std::error_code ec;
  fs::create_directories(S().folder, ec);
  const fs::path file = FileFor(key);
  fs::path part = file;
  // The process id keeps two running copies from writing into the same partial file.
  part += ".part" + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      out.close();
      fs::remove(part, ec);
      return;
    }
  }
  fs::rename(part, file, ec);
  // On failure the partial file is removed and the program is simply compiled again next time.
  if (ec) fs::remove(part, ec);
  Prune(S().folder, kKeep);
}

void ProgramCache::Prune(const std::string& folder, size_t keep) {
  struct Entry {
    fs::file_time_type when;
    fs::path path;
  };
  std::vector<Entry> programs;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    const fs::path& p = it->path();
    const auto when = fs::last_write_time(p, e);
    if (e) continue;
    const std::string name = p.filename().string();
    if (name.find(".part") != std::string::npos) {
      // A younger partial file may still be in the hands of another process; an older one is taken
      // as left behind.
      if (now - when > std::chrono::minutes(1)) fs::remove(p, e);
      continue;
    }
    if (p.extension() == ".bin") programs.push_back({when, p});
  }
  if (programs.size() <= keep) return;
  // Newest first; of two as new, the name decides, so the choice is the same every time.
  std::sort(programs.begin(), programs.end(), [](const Entry& a, const Entry& b) {
    // The time is that of the last write, and Load does not renew it, so a program in frequent use
    // can still be among the oldest.
    return a.when != b.when ? a.when > b.when : a.path < b.path;
  });
  // With 10 programs and keep at 8, the entries at 8 and 9, the two oldest, are removed.
  for (size_t i = keep; i < programs.size(); ++i) fs::remove(programs[i].path, ec);
}

}  // namespace tovrin
