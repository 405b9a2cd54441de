// The window is a module loaded on demand: a headless run and the help
// never load SDL, OpenGL or the audio stack, and a program without its
// module says so in one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Outcome {
  int exitCode = -1;
  std::string out;  // stdout and stderr
};

Outcome Tovrin(const std::string& binary, const std::string& env, const std::string& args) {
  fs::path out = fs::temp_directory_path() / ("tovrin_module_" + std::to_string(getpid()) + ".txt");
  std::string cmd = "env " + env + " ASAN_OPTIONS=detect_leaks=0 '" + binary + "' " + args + " > '" + out.string() +
                    "' 2>&1";
  int rc = std::system(cmd.c_str());
  Outcome r;
  r.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = ReadAll(out);
  fs::remove(out);
  return r;
}

TEST(DesktopModule, HeadlessRunsAndTheHelpLoadNoWindowLibraries) {
  fs::path data = fs::temp_directory_path() / ("tovrin_module_data_" + std::to_string(getpid()));
  for (const std::string& args : {"run --frames 1 --data-dir '" + data.string() + "'", std::string("--help")}) {
    SCOPED_TRACE(args);
    // The dynamic loader names every library it opens.
    Outcome r = Tovrin(TOVRIN_BINARY, "LD_DEBUG=files", args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("file=libc.so"), std::string::npos) << "no loader output to judge:\n" << r.out;
    for (const char* lib : {"libSDL2", "libGL", "libEGL", "libepoxy", "libpulse", "libasound", "tovrin-desktop"})
      EXPECT_EQ(r.out.find(lib), std::string::npos) << lib << " was loaded";
  }
  fs::remove_all(data);
}

TEST(DesktopModule, APlayWithoutItsModuleSaysSoInOneLine) {
  // The program alone in a folder of its own.
  fs::path dir = fs::temp_directory_path() / ("tovrin_module_alone_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path copy = dir / "tovrin";
  std::error_code ec;
  fs::create_hard_link(TOVRIN_BINARY, copy, ec);
  if (ec) fs::copy_file(TOVRIN_BINARY, copy, fs::copy_options::overwrite_existing);
  Outcome r = Tovrin(copy.string(), "", "play --frames 1 --data-dir '" + (dir / "data").string() + "'");
  fs::remove_all(dir);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(r.out.rfind("tovrin: the desktop front end cannot be loaded (", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("tovrin-desktop.so"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

}  // namespace
