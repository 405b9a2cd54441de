/*
 * Opens shared modules with dlopen and keeps their handles by name in one map for the life of the
 * process, which Entry fills and Loaded reads.
 */
#include "frontend/headless/ProgramModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <system_error>

namespace tovrin {
namespace {

std::map<std::string, void*>& Handles() {
  static std::map<std::string, void*> handles;
  return handles;
}

}  // namespace

std::string ProgramModule::Path(const char* name) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the module is looked for in the working directory.
  std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
  return (dir / name).string();
}

void* ProgramModule::Entry(const char* name, const char* entry, std::string& why) {
  const std::string path = Path(name);
  // A failed load leaves a null handle in the map, so the next call tries again and Loaded has to
  // test the pointer too.
  void*& handle = Handles()[name];
  if (!handle) handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    why = e ? e : path;
    return nullptr;
  }
  void* f = dlsym(handle, entry);
  if (!f) why = path + " has no " + entry;
  return f;
}

bool ProgramModule::Loaded(const char* name) {
  auto it = Handles().find(name);
  return it != Handles().end() && it->second;
}

}  // namespace tovrin
