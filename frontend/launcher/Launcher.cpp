// tovrin-launch: runs the game from its shared-library form the way SDL's
// Android activity does: load libmain.so, find SDL_main, call it with the
// arguments. Tests use it to play the library build on the desktop.
//
//   tovrin-launch [--lib PATH] [ARGS...]   (default: libmain.so beside the launcher)
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::string lib;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--lib") == 0) {
    lib = argv[2];
    first = 3;
  } else {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    lib = ((ec ? std::filesystem::path(".") : self.parent_path()) / "libmain.so").string();
  }
  void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    std::cerr << "tovrin-launch: cannot load " << lib << " (" << (why ? why : "unknown") << ")\n";
    return 1;
  }
  using Entry = int (*)(int, char**);
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "SDL_main"));
  if (!entry) {
    std::cerr << "tovrin-launch: " << lib << " has no SDL_main\n";
    return 1;
  }
  // argv[0] stays the program's name, as the activity gives it.
  std::vector<char*> args = {argv[0]};
  for (int i = first; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  // The library stays loaded until exit: objects it made may live that long.
  return entry(static_cast<int>(args.size()) - 1, args.data());
}
