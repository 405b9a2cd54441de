#pragma once
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovrin {

// Linked shader programs kept on disk in the driver's own binary form, one
// file a program under a folder, named by a hash of the program's sources and
// of the driver that made it. A program from the cache skips the GLSL
// compiler altogether: the window starts sooner, and with Mesa about 8 MB of
// compiler state is never built. Any file the driver refuses (a new driver, a
// torn or foreign file) is compiled again and replaced; without a folder, or
// on a driver that offers no binary formats, every program is compiled.
class ProgramCache {
 public:
  // The folder for this process's programs; empty turns the cache off.
  static void SetFolder(std::string folder);
  static const std::string& folder();

  // The program's key: its two sources and the driver's names.
  static uint64_t Key(const std::string& vertexSource, const std::string& fragmentSource);
  // Loads the stored program for key into program; true when it is linked.
  static bool Load(GLuint program, uint64_t key);
  // Before linking: asks the driver to keep the program retrievable.
  static void PrepareLink(GLuint program);
  // After a successful link: stores the program (best effort, atomically).
  static void Store(GLuint program, uint64_t key);

  // Keeps the folder to its newest `keep` files (what an older build of the
  // game or another driver left would otherwise pile up); torn writes of a
  // copy that died mid-store go too once they are a minute old.
  static void Prune(const std::string& folder, size_t keep);
  static constexpr size_t kKeep = 64;

  // Programs loaded from the cache and compiled, since the folder was set.
  static int loaded();
  static int compiled();
  static void CountCompiled();
};

}  // namespace tovrin
