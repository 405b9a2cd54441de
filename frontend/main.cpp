// tovrin: play in a window, run headless, and the level tools.
//
// The command line is read in three steps, and nothing runs before the first
// two are through:
//   1. CLI11 parses. Options every command takes are declared once in
//      AddCommonOptions, the play options once in AddPlayOptions (they serve
//      both `tovrin play` and a bare `tovrin`).
//   2. CheckUsage checks what CLI11 cannot: --screen, every --pref, input
//      scripts (read and parsed here), play options given to another command.
//   3. The chosen command runs.
// A usage mistake is one line on stderr and exit code 2; a runtime failure is
// one line and exit code 1.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>

#include "engine/core/Log.h"
#include "frontend/headless/HeadlessRun.h"
#include "frontend/headless/InputScript.h"
#include "frontend/headless/PrefSetting.h"
#include "frontend/tools/LevelTools.h"
#include "game/data/TableText.h"

#include "frontend/tools/LevelEditor.h"

#ifdef TOVRIN_HAS_DESKTOP
#include "frontend/desktop/DesktopApp.h"
#include "frontend/desktop/LevelEditorApp.h"
#include "frontend/headless/DesktopModule.h"
#endif

namespace {

constexpr int kUsage = 2;

// Picks the default for --resources: a non-empty TOVRIN_RESOURCES, then a "resources" folder in
// the working directory, then the one in the source tree whose path was fixed at build time.
std::string DefaultResources() {
  if (const char* env = std::getenv("TOVRIN_RESOURCES"); env && *env) return env;
  if (std::filesystem::is_directory("resources")) return "resources";
  return std::string(TOVRIN_SOURCE_DIR) + "/resources";
}

// What a command line mistake looks like to the user: one line, exit code 2.
struct UsageError {
  // Holds the message without the "tovrin: " in front, which main adds.
  std::string line;
};

// "1280x720" splits at index 4 into 1280 and 720. w and h are written only when both numbers pass,
// within the same limits as a script's screen line.
bool ParseScreen(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  int pw = 0, ph = 0;
  if (!tovrin::tabletext::ParseInt(std::string_view(s).substr(0, x), pw) ||
      !tovrin::tabletext::ParseInt(std::string_view(s).substr(x + 1), ph))
    return false;
  if (pw <= 0 || ph <= 0 || pw > 16384 || ph > 16384) return false;
  w = pw;
  h = ph;
  return true;
}

// --render-scale: a share of the picture from 0.4 to 1.
float ParseRenderScale(const std::string& s) {
  float v = 0;
  // The negated range test would refuse a NaN as well, which v < 0.4f || v > 1.0f would let
  // through.
  if (!tovrin::tabletext::ParseFloat(s, v) || !(v >= 0.4f && v <= 1.0f))
    throw UsageError{"--render-scale: expected auto or a number from 0.4 to 1, got \"" + s + "\""};
  return v;
}

// Options every command takes.
struct CommonArgs {
  tovrin::SessionOptions session;
  std::string screen;  // WxH
  // --pref of each command line level (before and after the command), in
  // that order; CLI11 would let the later replace the earlier in one list.
  std::deque<std::vector<std::string>> prefs;
  // The lists stand in the order of the AddCommonOptions calls, the bare command's first. Commands
  // that were not given leave theirs empty, so `tovrin --pref A play --pref B` yields A, B.
  std::vector<std::string> AllPrefs() const {
    std::vector<std::string> all;
    for (auto& list : prefs) all.insert(all.end(), list.begin(), list.end());
    return all;
  }
};

// Called for the bare command and again for each command that takes these options, always with the
// same CommonArgs, so a value lands in one place wherever it was typed. CLI11 keeps references
// into c, which must therefore outlive the parse.
void AddCommonOptions(CLI::App* app, CommonArgs& c) {
  app->add_option("--resources", c.session.resources, "resource store folder")->capture_default_str();
  app->add_option("--data-dir", c.session.dataDir,
                  "folder for saves (default $XDG_DATA_HOME/tovrin or ~/.local/share/tovrin)");
  // CLI11 holds on to the reference that emplace_back returns. A deque leaves its elements where
  // they are when it grows at the end; in a vector the next call could move them and leave the
  // earlier options dangling.
  app->add_option("--pref", c.prefs.emplace_back(),
                  "set a saved value before start: KEY=int:5 | KEY=float:1.5 | KEY=text:abc (repeatable)");
  app->add_option("--log-level", c.session.logLevel, "info, warning or error")->capture_default_str();
  app->add_option("--screen", c.screen, "screen size WxH in pixels");
}

// Options of a game in a window: `tovrin play` and a bare `tovrin`.
struct PlayArgs {
  std::string screenshot, input, trace, record;
  // -1 means that --frames was not given.
  int frames = -1;
  bool fullscreen = false, stats = false, dev = false;
  std::string gl, renderScale;  // --gl gl|es, --render-scale auto|S
  std::vector<CLI::Option*> onTop;  // the same options on the bare command
};

// Both calls fill the same PlayArgs, so `tovrin --dev` and `tovrin play --dev` end up alike. Only
// the bare command's options are remembered, because those can also be typed in front of another
// command.
void AddPlayOptions(CLI::App* app, PlayArgs& p, bool top) {
  CLI::Option* o[] = {
      app->add_option("--screenshot", p.screenshot, "write the last frame as a PNG and exit"),
      app->add_option("--frames", p.frames, "frames to run before the screenshot"),
      app->add_option("--input", p.input, "input script driving the run"),
      app->add_option("--trace", p.trace, "JSON lines of what happened; - for stdout"),
      app->add_option("--record", p.record, "write what the game received as an input script that replays the session"),
      app->add_flag("--fullscreen", p.fullscreen, "start fullscreen (F11 toggles)"),
      app->add_flag("--stats", p.stats, "at exit, print the renderer's median frame time and the peak memory"),
      app->add_flag("--dev", p.dev, "development keys: H grows the stick, R shrinks it, G cuts a segment"),
      app->add_option("--gl", p.gl, "gl (OpenGL 3.3, the default) or es (OpenGL ES 3.0; falls back to gl with a warning)")
          ->check(CLI::IsMember({"gl", "es"})),
      app->add_option("--render-scale", p.renderScale,
                      "share of the size the 3D scene is drawn at: auto (picked from the frame time; the default in "
                      "play) or 0.4 to 1 (scripted runs default to 1)"),
  };
  if (top) p.onTop.assign(std::begin(o), std::end(o));
}

// Level numbers: whole numbers from 1 to 2147483647.
const CLI::Validator& LevelNumber() {
  // Built once and shared by all level options. For CLI11 an empty string means the value is
  // accepted, and other text is the error it shows.
  static const CLI::Validator v(
      [](std::string& s) -> std::string {
        // n serves only this test; CLI11 converts the text into the option's own variable
        // afterwards.
        int n = 0;
        if (tovrin::tabletext::ParseInt(s, n) && n >= 1) return "";
        return "level numbers are whole numbers from 1 to 2147483647, got \"" + s + "\"";
      },
      "LEVEL");
  return v;
}

// Without --screen the session keeps its default size, and Main passes on separately whether the
// option was given.
void CheckScreen(const CommonArgs& c, tovrin::SessionOptions& s) {
  if (c.screen.empty()) return;
  if (!ParseScreen(c.screen, s.screenW, s.screenH))
    throw UsageError{"--screen: expected WxH (1 to 16384 each), got \"" + c.screen + "\""};
}

// The parsed settings are thrown away; the session still carries the strings. The point is to find
// a mistake before anything starts.
void CheckPrefs(const tovrin::SessionOptions& s) {
  for (auto& spec : s.prefs) {
    tovrin::PrefSetting p;
    std::string why;
    if (!tovrin::PrefSetting::Parse(spec, p, why)) throw UsageError{"--pref " + spec + ": " + why};
  }
}

// The script is loaded only to check it, and the command later gets the path alone. Load's message
// begins with the path, so the user sees "--input PATH:3: why".
void CheckInput(const std::string& path) {
  if (path.empty()) return;
  tovrin::InputScript script;
  std::string error;
  if (!tovrin::InputScript::Load(path, script, error)) throw UsageError{"--input " + error};
}

// Declares the whole command line, parses it, checks it and runs one command, returning the exit
// code. Mistakes that CLI11 cannot see leave as UsageError, which main turns into exit code 2. The
// variables bound to options are locals here because CLI11 writes to them during app.parse.
int Main(int argc, char** argv) {
  CLI::App app{"Tovrin: ride the roller stick down the curved road.\n"
               "With no command it plays in a window and takes the play options."};
  // No command at all is allowed and means play; two are refused.
  app.require_subcommand(0, 1);
  CommonArgs common;
  // Has to be set before AddCommonOptions, where capture_default_str copies the current value into
  // the help text.
  common.session.resources = DefaultResources();
  PlayArgs playArgs;
  AddCommonOptions(&app, common);
  AddPlayOptions(&app, playArgs, true);

  // play
  auto* play = app.add_subcommand("play", "play in a window (the default)");
  AddCommonOptions(play, common);
  AddPlayOptions(play, playArgs, false);

  // run: always headless
  auto* run = app.add_subcommand("run", "run the game without a window");
  tovrin::HeadlessOptions hopt;
  bool headless = false;
  AddCommonOptions(run, common);
  run->add_flag("--headless", headless, "no window (always so; accepted for scripts)");
  // Kept in fr so that --seconds can exclude it: a run has its length in frames or in seconds, not
  // both.
  auto* fr = run->add_option("--frames", hopt.frames, "how many frames of 1/60 s")->check(CLI::NonNegativeNumber);
  run->add_option("--seconds", hopt.seconds, "how many seconds")->excludes(fr)->check(CLI::NonNegativeNumber);
  run->add_option("--input", hopt.inputPath,
                  "scripted pointer and keys: lines of AT down|move|up X Y, or AT key NAME down|up");
  // This goes straight into hopt.session, unlike the common options, so step 3 has to carry it
  // over.
  run->add_option("--trace", hopt.session.tracePath, "JSON lines of what happened; - for stdout");
  bool runDev = false;
  run->add_flag("--dev", runDev, "development keys: H grows the stick, R shrinks it, G cuts a segment");
  run->add_option("--record", hopt.recordPath, "write what the run received as an input script that replays it");

  // level tools
  tovrin::LevelToolOptions lopt;
  // The level commands other than edit share lopt. They cannot disturb each other, since
  // require_subcommand(1) lets exactly one be given.
  auto* level = app.add_subcommand("level", "inspect and check levels");
  level->require_subcommand(1);
  auto* show = level->add_subcommand("show", "the level's piece list and item list as the game builds it");
  AddCommonOptions(show, common);
  show->add_option("N", lopt.level, "level number")->required()->check(LevelNumber());
  show->add_flag("--json", lopt.json, "print JSON");
  auto* check = level->add_subcommand("check", "build every level in the range and report problems");
  AddCommonOptions(check, common);
  check->add_option("--from", lopt.from, "first level")->capture_default_str()->check(LevelNumber());
  check->add_option("--to", lopt.to, "last level")->capture_default_str()->check(LevelNumber());

  auto* prove = level->add_subcommand("prove", "a bot plays every level in the range through the pointer and reports");
  AddCommonOptions(prove, common);
  prove->add_option("--from", lopt.from, "first level")->capture_default_str()->check(LevelNumber());
  prove->add_option("--to", lopt.to, "last level")->capture_default_str()->check(LevelNumber());
  prove->add_flag("--json", lopt.json, "one JSON object a line");
  prove->add_option("--jobs", lopt.jobs, "worker processes (default: one per core, at most 8)")
      ->check(CLI::Range(0, 64));
  prove->add_option("--png-dir", lopt.pngDir, "draw each lost level's map, with where the rider died, into DIR");
  auto* render = level->add_subcommand("render", "a top-down map of a level (or contact sheets of a range) as PNG");
  AddCommonOptions(render, common);
  // Not marked as required, because a range can be given instead; step 2 checks that it is one or
  // the other.
  auto* renderN = render->add_option("N", lopt.level, "level number")->check(LevelNumber());
  render->add_option("--png", lopt.png, "the map's file (with N)");
  render->add_option("--size", lopt.size, "WxH of the map, or of one map on a contact sheet");
  auto* renderFrom = render->add_option("--from", lopt.from, "first level of a contact sheet")->check(LevelNumber());
  auto* renderTo = render->add_option("--to", lopt.to, "last level of a contact sheet")->check(LevelNumber());
  render->add_option("--dir", lopt.dir, "folder for the contact sheets (with --from and --to)");

  auto* edit = level->add_subcommand("edit", "the level editor in a window: pieces, items, save and play-test");
  AddCommonOptions(edit, common);
  int editLevel = 1;
  std::string editOut, editInput, editShot;
  int editFrames = -1;
  edit->add_option("N", editLevel, "level number (a hand-made level)")->required()->check(LevelNumber());
  edit->add_option("--out", editOut, "folder that receives Level/Tovrin and Item/Tovrin (default: the resource folder)");
  edit->add_option("--input", editInput, "input script driving the editor");
  edit->add_option("--frames", editFrames, "run this many frames of 1/60 s, then exit")->check(CLI::NonNegativeNumber);
  edit->add_option("--screenshot", editShot, "write the last frame as a PNG and exit");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // The help and version requests derive from CLI::ParseError, so their handlers must stand
    // before that one. Otherwise --help would be reported as a mistake with exit code 2; app.exit
    // prints the text and returns 0.
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Printed here rather than through app.exit, which would return CLI11's own error codes
    // instead of 2.
    std::cerr << "tovrin: " << e.what() << " (run with --help for more information)\n";
    return kUsage;
  }

  // Step 2: everything the commands read, checked before any of them runs.
  const bool playing = !run->parsed() && !level->parsed();
  // CLI11 accepts `tovrin --stats run`, as --stats is an option of the bare command. Without this
  // test it would be ignored in silence.
  if (!playing)
    for (auto* o : playArgs.onTop)
      if (o->count() > 0) throw UsageError{o->get_name() + " is a play option; give it to `tovrin play`"};
  tovrin::SessionOptions session = common.session;
  // Must come before CheckPrefs, which reads the specs from the session.
  session.prefs = common.AllPrefs();
  CheckScreen(common, session);
  CheckPrefs(session);
  // Picks the script of the command that was given. For the level commands other than edit,
  // hopt.inputPath is still empty and CheckInput returns at once.
  CheckInput(playing ? playArgs.input : edit->parsed() ? editInput : hopt.inputPath);
  // Called only for its exception, so that a bad number is reported before a window opens; the
  // value is read again when dopt is filled.
  if (playing && !playArgs.renderScale.empty() && playArgs.renderScale != "auto") ParseRenderScale(playArgs.renderScale);
  if (render->parsed()) {
    // Counts rather than values are tested, because from and to have defaults. One of the two is
    // enough, and the other then keeps its default.
    const bool range = renderFrom->count() > 0 || renderTo->count() > 0;
    if (renderN->count() > 0 && range) throw UsageError{"level render: give a level N or --from/--to, not both"};
    if (renderN->count() == 0 && !range) throw UsageError{"level render: which level? give N or --from A --to B"};
    // LevelNumber refuses 0 from the user, so 0 cannot be taken for a level that was asked for.
    if (renderN->count() == 0) lopt.level = 0;
    // Equal ends are fine and give a range of one level; --from 20 --to 10 is refused. The same
    // rule follows for prove and check.
    if (range && lopt.to < lopt.from)
      throw UsageError{"level render: expected --from <= --to, got " + std::to_string(lopt.from) + " and " +
                       std::to_string(lopt.to)};
  }
  if (prove->parsed() && lopt.to < lopt.from)
    throw UsageError{"level prove: expected --from <= --to, got " + std::to_string(lopt.from) + " and " +
                     std::to_string(lopt.to)};
  if (check->parsed() && lopt.to < lopt.from)
    throw UsageError{"level check: expected --from <= --to, got " + std::to_string(lopt.from) + " and " +
                     std::to_string(lopt.to)};

  // Step 3.
  if (run->parsed()) {
    // The next assignment replaces the whole session, and common.session has no trace path, so the
    // one given to `run` is saved and put back.
    std::string trace = hopt.session.tracePath;
    hopt.session = session;
    hopt.session.tracePath = trace;
    hopt.session.devKeys = runDev;
    // The size in the session may be its default, so this tells the run whether the user chose it.
    hopt.explicitScreen = !common.screen.empty();
    return tovrin::RunHeadless(hopt);
  }
  if (show->parsed() || check->parsed()) {
    // Copied only now, after the checks, so that it holds the parsed screen and the collected
    // prefs.
    lopt.session = session;
    return show->parsed() ? tovrin::LevelShow(lopt) : tovrin::LevelCheck(lopt);
  }
  if (edit->parsed()) {
    tovrin::LevelEditor::Options eo;
    eo.level = editLevel;
    eo.resources = session.resources;
    eo.outDir = editOut;
    // Stands outside the #ifdef, so an editor mistake gives exit code 2 even in a build that has
    // no window.
    if (std::string bad = tovrin::LevelEditor::CheckUsage(eo); !bad.empty()) throw UsageError{bad};
#ifdef TOVRIN_HAS_DESKTOP
    tovrin::LevelEditOptions leo;
    leo.editor = eo;
    leo.session = session;
    leo.explicitScreen = !common.screen.empty();
    leo.screenshot = editShot;
    leo.frames = editFrames;
    leo.inputPath = editInput;
    return tovrin::DesktopModule::Edit(leo);
#else
    std::cerr << "tovrin: this build has no desktop front end; the level editor needs a window\n";
    return 1;
#endif
  }
  if (prove->parsed()) {
    lopt.session = session;
    return tovrin::LevelProve(lopt);
  }
  if (render->parsed()) {
    lopt.session = session;
    return tovrin::LevelRender(lopt);
  }
#ifdef TOVRIN_HAS_DESKTOP
  // Only play gets this far: run and every level command have returned by now.
  tovrin::DesktopOptions dopt;
  dopt.session = session;
  // --trace and --dev are not common options, so they are added to the copied session here.
  dopt.session.tracePath = playArgs.trace;
  dopt.session.devKeys = playArgs.dev;
  dopt.screenshot = playArgs.screenshot;
  dopt.frames = playArgs.frames;
  dopt.inputPath = playArgs.input;
  dopt.fullscreen = playArgs.fullscreen;
  dopt.explicitScreen = !common.screen.empty();
  dopt.stats = playArgs.stats;
  dopt.recordPath = playArgs.record;
  // CLI11 has already refused anything but gl and es, so a value other than "es" means desktop GL.
  // When the option is missing, the default in dopt stands.
  if (!playArgs.gl.empty()) dopt.gl = playArgs.gl == "es" ? tovrin::GlApi::Es : tovrin::GlApi::Desktop;
  // 0 stands for auto and cannot clash with a typed number, since those start at 0.4. An option
  // that was not given leaves the default in dopt.
  if (!playArgs.renderScale.empty())
    dopt.renderScale = playArgs.renderScale == "auto" ? 0 : ParseRenderScale(playArgs.renderScale);
#ifdef TOVRIN_DESKTOP_BUILT_IN
  return tovrin::RunDesktop(dopt);  // libmain.so holds the window itself
#else
  return tovrin::DesktopModule::Play(dopt);
#endif
#else
  std::cerr << "tovrin: this build has no desktop front end; use `tovrin run`\n";
  return 1;
#endif
}

}  // namespace

// Turns whatever Main throws into one line and an exit code, so no exception leaves the program.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const UsageError& e) {
    // UsageError does not derive from std::exception, so without its own handler it would fall to
    // the last one and lose its text.
    std::cerr << "tovrin: " << e.line << "\n";
    return kUsage;
  } catch (const std::exception& e) {
    std::cerr << "tovrin: stopped by an unexpected error: " << e.what() << "\n";
    return 1;
  } catch (...) {
    std::cerr << "tovrin: stopped by an unexpected error\n";
    return 1;
  }
}
