#pragma once
#include <string>

namespace tovrin {

struct DesktopOptions;
struct LevelEditOptions;

// The window lives in a module of its own, tovrin-desktop.so next to the
// program, loaded only when a window is wanted. Headless runs, the level
// tools and --help never load SDL, OpenGL or the audio stack. The module
// has no copy of the game: it uses the program's, whose symbols the
// program exports, so both share one set of managers and singletons.
class DesktopModule {
 public:
  // `tovrin play`; the module's exit code, or 1 with one line when the
  // module cannot be loaded.
  static int Play(const DesktopOptions& opt);
  // `tovrin level edit`.
  static int Edit(const LevelEditOptions& opt);
  // Where the module is looked for.
  static std::string Path();
};

}  // namespace tovrin
