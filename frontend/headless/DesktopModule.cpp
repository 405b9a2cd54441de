/*
 * Forwards the two windowed commands to functions found by name in a module loaded at run time.
 * The options are passed by address, and the module's exit code comes back unchanged, or 1 if the
 * lookup failed.
 */
#include "frontend/headless/DesktopModule.h"

#include <iostream>

#include "frontend/desktop/DesktopEntry.h"
#include "frontend/headless/ProgramModule.h"

namespace tovrin {
namespace {

// The module's entry, looked up by name; nullptr with one line on stderr.
void* Entry(const char* name) {
  std::string why;
  void* f = ProgramModule::Entry(kDesktopModuleName, name, why);
  // A null entry has two causes, told apart here: the module did not load, or it loaded and the
  // name was not found.
  if (!f && !ProgramModule::Loaded(kDesktopModuleName))
    std::cerr << "tovrin: the desktop front end cannot be loaded (" << why
              << "); use `tovrin run` for a game without a window\n";
  else if (!f)
    std::cerr << "tovrin: the desktop front end " << why << "\n";
  return f;
}

}  // namespace

std::string DesktopModule::Path() { return ProgramModule::Path(kDesktopModuleName); }

int DesktopModule::Play(const DesktopOptions& opt) {
  auto* f = reinterpret_cast<DesktopPlayEntry>(Entry(kDesktopPlayEntry));
  return f ? f(&opt) : 1;
}

int DesktopModule::Edit(const LevelEditOptions& opt) {
  auto* f = reinterpret_cast<DesktopEditEntry>(Entry(kDesktopEditEntry));
  return f ? f(&opt) : 1;
}

}  // namespace tovrin
