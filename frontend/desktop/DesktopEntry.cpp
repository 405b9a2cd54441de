#include "frontend/desktop/DesktopEntry.h"

#include <exception>
#include <iostream>

#include "frontend/desktop/DesktopApp.h"
#include "frontend/desktop/LevelEditorApp.h"

namespace {

template <class Run>
int Guarded(Run run) {
  try {
    return run();
  } catch (const std::exception& e) {
    std::cerr << "tovrin: the window stopped: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "tovrin: the window stopped on an unknown error\n";
  }
  return 1;
}

}  // namespace

extern "C" int tovrin_desktop_play(const tovrin::DesktopOptions* opt) {
  if (!opt) return 1;
  return Guarded([&] { return tovrin::RunDesktop(*opt); });
}

extern "C" int tovrin_desktop_edit(const tovrin::LevelEditOptions* opt) {
  if (!opt) return 1;
  return Guarded([&] { return tovrin::RunLevelEditor(*opt); });
}
