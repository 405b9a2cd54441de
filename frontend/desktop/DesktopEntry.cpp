#include "frontend/desktop/DesktopEntry.h"

#include <malloc.h>

#include <exception>
#include <iostream>

#include "frontend/desktop/DesktopApp.h"
#include "frontend/desktop/LevelEditorApp.h"

namespace {

// The software renderer allocates and frees blocks of a few hundred KB to
// a few MB on every frame (the scene's bins, vertex and upload buffers), and
// the allocator's defaults hand them back to the system at once: the block
// at the top of the heap is trimmed off, and a freed mapped block only
// raises the size from which blocks are mapped. Every frame then pays for
// fresh pages again, faulted in and cleared by the kernel: about a quarter
// of a 540x960 frame. With a fixed mapping size and a high trimming mark the
// heap keeps those pages for the next frame (half a MiB more at the peak).
void KeepFrameMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

template <class Run>
int Guarded(Run run) {
  KeepFrameMemory();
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
