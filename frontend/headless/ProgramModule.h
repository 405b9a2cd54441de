#pragma once
#include <string>

namespace tovrin {

// A part of the program kept in a module of its own beside it (the window,
// the map drawer), loaded on first use: runs that never need it never load
// its libraries. A module holds no copy of the game; it binds to the
// program's, which exports its symbols.
class ProgramModule {
 public:
  // The module's file: name, in the program's folder.
  static std::string Path(const char* name);
  // The module's entry `entry`, loading the module once (it stays loaded
  // until exit: the game's objects may point into it). nullptr when the
  // module or its entry is missing, with the reason in why.
  static void* Entry(const char* name, const char* entry, std::string& why);
  // Whether the module has been loaded by this process.
  static bool Loaded(const char* name);
};

}  // namespace tovrin
