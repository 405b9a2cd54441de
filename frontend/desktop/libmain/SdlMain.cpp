// The game's entry as a shared library: SDL's Android activity loads
// libmain.so and calls SDL_main, and tovrin-launch does the same on the
// desktop. frontend/main.cpp is compiled into the library with its main
// renamed tovrin_main.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

int tovrin_main(int argc, char** argv);

namespace {

#ifdef __ANDROID__
// The packed resources travel in the package as the asset "resources.zip";
// SDL reads assets by name. The archive is copied once a start into the
// app's own folder, where the resource store opens it as a file.
std::string UnpackResources() {
  SDL_RWops* in = SDL_RWFromFile("resources.zip", "rb");
  if (!in) return "";
  std::vector<char> bytes;
  char buf[1 << 16];
  for (size_t n; (n = SDL_RWread(in, buf, 1, sizeof buf)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  SDL_RWclose(in);
  char* pref = SDL_GetPrefPath("", "tovrin");
  if (!pref) return "";
  std::string dir = pref;
  SDL_free(pref);
  const std::string file = dir + "resources.zip", tmp = file + ".tmp";
  SDL_RWops* out = SDL_RWFromFile(tmp.c_str(), "wb");
  if (!out) return "";
  bool ok = SDL_RWwrite(out, bytes.data(), 1, bytes.size()) == bytes.size();
  ok = SDL_RWclose(out) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) return "";
  return file;
}
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char* argv[]) {
#ifdef __ANDROID__
  // The activity passes no arguments: play, full screen, from the package.
  if (argc <= 1) {
    static std::string resources = UnpackResources();
    static std::vector<std::string> words = {argc > 0 ? argv[0] : "tovrin", "play", "--fullscreen"};
    if (!resources.empty()) words.insert(words.end(), {"--resources", resources});
    static std::vector<char*> args;
    for (auto& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    return tovrin_main(static_cast<int>(words.size()), args.data());
  }
#endif
  return tovrin_main(argc, argv);
}
