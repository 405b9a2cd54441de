// tovrin: play in a window, run headless, and the level tools.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/core/Log.h"
#include "frontend/headless/HeadlessRun.h"
#include "frontend/tools/LevelTools.h"

#ifdef TOVRIN_HAS_DESKTOP
#include "frontend/desktop/DesktopApp.h"
#endif

namespace {

std::string DefaultResources() {
  if (const char* env = std::getenv("TOVRIN_RESOURCES"); env && *env) return env;
  if (std::filesystem::is_directory("resources")) return "resources";
  return std::string(TOVRIN_SOURCE_DIR) + "/resources";
}

bool ParseScreen(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  try {
    w = std::stoi(s.substr(0, x));
    h = std::stoi(s.substr(x + 1));
  } catch (...) {
    return false;
  }
  return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

void AddCommon(CLI::App* app, tovrin::SessionOptions& s, std::string& screen) {
  app->add_option("--resources", s.resources, "resource store folder")->capture_default_str();
  app->add_option("--data-dir", s.dataDir, "folder for saves (default $XDG_DATA_HOME/tovrin or ~/.local/share/tovrin)");
  app->add_option("--pref", s.prefs, "set a saved value before start: KEY=int:5 | KEY=float:1.5 | KEY=text:abc (repeatable)");
  app->add_option("--log-level", s.logLevel, "info, warning or error")->capture_default_str();
  app->add_option("--screen", screen, "screen size WxH in pixels");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tovrin: ride the roller stick down the curved road."};
  app.require_subcommand(0, 1);
  tovrin::SessionOptions common;
  common.resources = DefaultResources();
  std::string screen;

  // play
  auto* play = app.add_subcommand("play", "play in a window (the default)");
  tovrin::SessionOptions playOpt = common;
  std::string playScreen;
  AddCommon(play, playOpt, playScreen);
  std::string shot, playInput;
  int shotFrames = -1;
  bool fullscreen = false, playStats = false;
  play->add_option("--screenshot", shot, "write the last frame as a PNG and exit");
  play->add_option("--frames", shotFrames, "frames to run before the screenshot");
  play->add_option("--input", playInput, "input script driving the run");
  play->add_option("--trace", playOpt.tracePath, "JSON lines of what happened; - for stdout");
  play->add_flag("--fullscreen", fullscreen, "start fullscreen (F11 toggles)");
  play->add_flag("--stats", playStats, "at exit, print the renderer's median frame time and the peak memory");

  // run --headless
  auto* run = app.add_subcommand("run", "run the game without a window");
  tovrin::HeadlessOptions hopt;
  hopt.session = common;
  std::string runScreen;
  bool headless = false;
  AddCommon(run, hopt.session, runScreen);
  run->add_flag("--headless", headless, "no window (required)")->required();
  auto* fr = run->add_option("--frames", hopt.frames, "how many frames of 1/60 s");
  run->add_option("--seconds", hopt.seconds, "how many seconds")->excludes(fr);
  run->add_option("--input", hopt.inputPath, "scripted pointer and keys: lines of AT down|move|up X Y, or AT key NAME down|up");
  run->add_option("--trace", hopt.session.tracePath, "JSON lines of what happened; - for stdout");

  // level tools
  tovrin::LevelToolOptions lopt;
  lopt.session = common;
  auto* level = app.add_subcommand("level", "inspect and check levels");
  level->require_subcommand(1);
  auto* show = level->add_subcommand("show", "the level's piece list and item list as the game builds it");
  std::string lvlScreen;
  AddCommon(show, lopt.session, lvlScreen);
  show->add_option("N", lopt.level, "level number")->required()->check(CLI::PositiveNumber);
  show->add_flag("--json", lopt.json, "print JSON");
  auto* check = level->add_subcommand("check", "build every level in the range and report problems");
  AddCommon(check, lopt.session, lvlScreen);
  check->add_option("--from", lopt.from, "first level")->capture_default_str()->check(CLI::PositiveNumber);
  check->add_option("--to", lopt.to, "last level")->capture_default_str()->check(CLI::PositiveNumber);

  auto* prove = level->add_subcommand("prove", "a bot plays every level in the range through the pointer and reports");
  AddCommon(prove, lopt.session, lvlScreen);
  prove->add_option("--from", lopt.from, "first level")->capture_default_str()->check(CLI::PositiveNumber);
  prove->add_option("--to", lopt.to, "last level")->capture_default_str()->check(CLI::PositiveNumber);
  prove->add_flag("--json", lopt.json, "one JSON object a line");
  prove->add_option("--jobs", lopt.jobs, "worker processes (default: one per core, at most 8)")->check(CLI::NonNegativeNumber);

  CLI11_PARSE(app, argc, argv);

  auto screenOf = [](const std::string& s, tovrin::SessionOptions& o) {
    if (s.empty()) return true;
    if (!ParseScreen(s, o.screenW, o.screenH)) {
      std::cerr << "--screen: expected WxH, got \"" << s << "\"\n";
      return false;
    }
    return true;
  };

  if (run->parsed()) {
    if (!screenOf(runScreen, hopt.session)) return 2;
    return tovrin::RunHeadless(hopt);
  }
  if (show->parsed()) {
    if (!screenOf(lvlScreen, lopt.session)) return 2;
    return tovrin::LevelShow(lopt);
  }
  if (check->parsed()) {
    if (!screenOf(lvlScreen, lopt.session)) return 2;
    return tovrin::LevelCheck(lopt);
  }
  if (prove->parsed()) return tovrin::LevelProve(lopt);
  // play (also with no subcommand)
  if (!play->parsed()) playOpt = common;
  if (!screenOf(playScreen, playOpt)) return 2;
#ifdef TOVRIN_HAS_DESKTOP
  tovrin::DesktopOptions dopt;
  dopt.session = playOpt;
  dopt.screenshot = shot;
  dopt.frames = shotFrames;
  dopt.inputPath = playInput;
  dopt.fullscreen = fullscreen;
  dopt.explicitScreen = !playScreen.empty();
  dopt.stats = playStats;
  return tovrin::RunDesktop(dopt);
#else
  std::cerr << "tovrin: this build has no desktop front end; use `tovrin run --headless`\n";
  return 1;
#endif
}
