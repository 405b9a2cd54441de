#include "frontend/headless/DesktopModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "frontend/desktop/DesktopEntry.h"

namespace tovrin {
namespace {

// The module's entry, looked up by name; nullptr with one line on stderr.
void* Entry(const char* name) {
  const std::string path = DesktopModule::Path();
  // Loaded once and kept for the rest of the process: the game's objects
  // may hold pointers into it until exit.
  static void* handle = nullptr;
  if (!handle) handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    std::cerr << "tovrin: the desktop front end cannot be loaded (" << (why ? why : path)
              << "); use `tovrin run` for a game without a window\n";
    return nullptr;
  }
  void* f = dlsym(handle, name);
  if (!f) std::cerr << "tovrin: the desktop front end " << path << " has no " << name << "\n";
  return f;
}

}  // namespace

std::string DesktopModule::Path() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
  return (dir / kDesktopModuleName).string();
}

int DesktopModule::Play(const DesktopOptions& opt) {
  auto* f = reinterpret_cast<DesktopPlayEntry>(Entry(kDesktopPlayEntry));
  return f ? f(&opt) : 1;
}

int DesktopModule::Edit(const LevelEditOptions& opt) {
  auto* f = reinterpret_cast<DesktopEditEntry>(Entry(kDesktopEditEntry));
  return f ? f(&opt) : 1;
}

}  // namespace tovrin
