/*
 * Runs the level editor's window from start to exit, switching between editing a level and
 * play-testing it. Each pass of the loop gathers input from the window and the script, steps
 * either the editor or the test session, draws the scene into an off-screen target with the panel
 * on top, and shows that in the window. The editor is closed while a session runs and opened again
 * afterwards. A run with a frame count or a screenshot uses fixed steps and ignores the real
 * keyboard and mouse, so only the script drives it.
 */
#include "frontend/desktop/LevelEditorApp.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UIDraw.h"
#include "frontend/desktop/AudioMixer.h"
#include "frontend/desktop/DesktopApp.h"
#include "frontend/desktop/DesktopWindow.h"
#include "frontend/desktop/EditorPanel.h"
#include "frontend/desktop/PngWriter.h"
#include "frontend/desktop/PointerRouter.h"
#include "frontend/desktop/RenderTarget.h"
#include "frontend/desktop/SceneRenderer.h"
#include "frontend/desktop/UiRenderer.h"
#include "frontend/headless/InputScript.h"
#include "game/road/RoadLoadMgr.h"

namespace tovrin {
namespace {

constexpr int kDefaultWidth = 640, kDefaultHeight = 960;  // portrait, as the game is played
constexpr float kFixedStep = 1.0f / 60.0f;
constexpr float kLongestStep = 1.0f / 15.0f;
constexpr int kSamples = 4;

// Declared before the window and the renderers in RunLevelEditor, so it is destroyed after them:
// GL objects go first, then the window, then SDL, on each return path.
struct SdlScope {
  ~SdlScope() { SDL_Quit(); }
};

std::string KeyName(SDL_Keycode key) {
  std::string n = SDL_GetKeyName(key);
  // The cast to unsigned char matters: tolower is undefined for negative char values.
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

// A fresh data folder for each play-test: it never touches the player's saves.
struct Scratch {
  std::string path;
  Scratch() {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "tovrin_edit_XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer with its closing
    // zero.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path = buf.data();
  }
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// The game on the edit, until Escape.
struct PlayTest {
  // Declared before the session so that it is destroyed after it: the folder is removed once the
  // session no longer uses it.
  Scratch data;
  std::unique_ptr<GameSession> session;
};

}  // namespace

// Returns 0 after a normal end, 2 when the input script cannot be loaded, and 1 for the other
// failures.
int RunLevelEditor(const LevelEditOptions& opt) {
  const bool fixedRun = !opt.screenshot.empty() || opt.frames >= 0;
  // A given count wins, a screenshot alone means 120 frames, and -1 stands for running until the
  // window is closed.
  const int frames = opt.frames >= 0 ? opt.frames : (opt.screenshot.empty() ? -1 : 120);

  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  // A video driver named in the environment is left alone, and then no display variable is
  // required.
  if (!chosen || !*chosen) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool haveX = x11 && *x11, haveWayland = wayland && *wayland;
    if (!haveX && !haveWayland) {
      std::cerr << "tovrin: level edit needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
      return 1;
    }
    // With both displays present X11 is tried first and Wayland second.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, haveX ? (haveWayland ? "x11,wayland" : "x11") : "wayland");
  }

  InputScript script;
  if (!opt.inputPath.empty()) {
    std::string error;
    if (!InputScript::Load(opt.inputPath, script, error)) {
      std::cerr << "tovrin: --input " << error << "\n";
      return 2;
    }
  }

  if (fixedRun && !std::getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Keeps SDL from making mouse events out of touches and the other way round, so one press is not
  // reported twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "tovrin: no display available (" << SDL_GetError() << ")\n";
    return 1;
  }
  SdlScope sdl;

  int picW = opt.explicitScreen ? opt.session.screenW : kDefaultWidth;
  int picH = opt.explicitScreen ? opt.session.screenH : kDefaultHeight;
  int winW = picW, winH = picH;
  DesktopWindow::FitToDesktop(winW, winH);
  // A fixed run keeps the asked size even when the desktop is smaller, so its picture doesn't
  // depend on the screen.
  if (fixedRun) winW = picW, winH = picH;

  DesktopWindow window;
  std::string why;
  if (!window.Open("Tovrin level editor", winW, winH, false, DesktopOptions::DefaultGl(), why)) {
    std::cerr << "tovrin: cannot start the window (" << why << ")\n";
    return 1;
  }
  if (fixedRun) SDL_GL_SetSwapInterval(0);
  // Read back rather than assumed, since the driver may refuse vsync; without it the loop sleeps
  // at its end.
  const bool vsync = SDL_GL_GetSwapInterval() != 0;

  SceneRenderer scene;
  UiRenderer ui;
  RenderTarget target;
  if (!scene.Init(why) || !ui.Init(why) || !target.Init(why)) {
    std::cerr << "tovrin: the renderer cannot start (" << why << ")\n";
    return 1;
  }
  // On a high-DPI screen the drawable has more pixels than the window has units, so the picture
  // takes its size from the window once that is open.
  if (!fixedRun) picW = window.pixelWidth(), picH = window.pixelHeight();
  // No multisampling where the CPU draws (see the game's window).
  const int samples = GlDialect::SoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) ? 1 : kSamples;
  if (!target.Resize(picW, picH, samples, 1.0f)) {
    std::cerr << "tovrin: the renderer cannot start (no framebuffer of " << picW << "x" << picH << ")\n";
    return 1;
  }
  script.ScaleTo(picW, picH);

  AudioMixer audio;
  if (!fixedRun && !audio.Open(why)) eng::log::Info("play-tests without sound: " + why);

  eng::log::Level lvl = eng::log::Level::Info;
  if (eng::log::ParseLevel(opt.session.logLevel, lvl)) eng::log::SetLevel(lvl);
  eng::Input::SetScreenSize(picW, picH);
  LevelEditor editor(opt.editor);
  if (!editor.Open(why)) {
    std::cerr << "tovrin: level edit: " << why << "\n";
    return 1;
  }
  eng::log::Info("level edit: editing level " + std::to_string(editor.level()));

  PointerRouter router;
  InputPlayer player(std::move(script));
  std::unique_ptr<PlayTest> test;
  EditorPanel panel;
  bool running = true;
  int frame = 0;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double last = static_cast<double>(SDL_GetPerformanceCounter()) / freq;

  auto startTest = [&] {
    // The editor is closed before the session starts, yet its level, pieces and items are read
    // afterwards, so LevelEditor::Close has to keep them.
    editor.Close();
    RoadLoadMgr::Instance().SetDraft("Tovrin", "Level_" + std::to_string(editor.level()), editor.pieces(),
                                     editor.items());
    test = std::make_unique<PlayTest>();
    SessionOptions so = opt.session;
    // The session's options are a copy, so the changes for this test don't carry over to the next
    // one.
    so.dataDir = test->data.path;
    so.screenW = target.width();
    so.screenH = target.height();
    so.pinClock = fixedRun;
    so.tracePath.clear();
    // For level 12 this adds "3_Level=int:12", which points the session at the level being edited.
    so.prefs.push_back("3_Level=int:" + std::to_string(editor.level()));
    test->session = std::make_unique<GameSession>(so);
    if (!test->session->ok()) {
      // Undone in reverse: the session goes first, then the draft it was playing, and only then
      // does the editor open again.
      test.reset();
      RoadLoadMgr::Instance().ClearDrafts();
      std::string w2;
      editor.Open(w2);
      return;
    }
    eng::log::Info("level edit: play-testing level " + std::to_string(editor.level()) + " (Escape: back)");
  };
  auto endTest = [&] {
    test.reset();
    RoadLoadMgr::Instance().ClearDrafts();
    std::string w2;
    // Without the editor there is nothing to return to, so the loop ends.
    if (!editor.Open(w2)) {
      eng::log::Error("level edit: " + w2);
      running = false;
    }
  };

  while (running) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT: running = false; break;
        case SDL_KEYDOWN: {
          // Repeats are dropped, so a key held down counts as one press.
          if (fixedRun || ev.key.repeat) break;
          if (std::string name = KeyName(ev.key.keysym.sym); !name.empty()) eng::Input::SetKey(name, true);
          break;
        }
        case SDL_KEYUP:
          if (!fixedRun) eng::Input::SetKey(KeyName(ev.key.keysym.sym), false);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
          // SDL keeps which at the same place in motion and button events, so this one test serves
          // both.
          if (fixedRun || ev.button.which == SDL_TOUCH_MOUSEID) break;
          float px = 0, py = 0;
          if (ev.type == SDL_MOUSEMOTION) {
            window.ToPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), px, py);
            router.Move({px, py}, nullptr);
            break;
          }
          if (ev.button.button != SDL_BUTTON_LEFT) break;
          window.ToPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), px, py);
          if (ev.type == SDL_MOUSEBUTTONDOWN) router.Press({px, py}, nullptr);
          else router.Release({px, py}, nullptr);
          break;
        }
        default: break;
      }
    }
    if (!running) break;
    // frame counts the finished frames. At least one is run, even when 0 were asked for.
    if (fixedRun && frame >= std::max(frames, 1)) break;

    // The target follows the window in an interactive run only. A size of zero, as a minimized
    // window may report, is skipped, and the last target stays.
    if (!fixedRun && (window.pixelWidth() != target.width() || window.pixelHeight() != target.height()) &&
        window.pixelWidth() > 0 && window.pixelHeight() > 0) {
      target.Resize(window.pixelWidth(), window.pixelHeight(), samples, 1.0f);
      eng::Input::SetScreenSize(target.width(), target.height());
    }

    double now = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
    float realDt = static_cast<float>(now - last);
    last = now;
    // A long stall moves the game on by 1/15 second at most, so half a second's hang does not
    // become one huge step. The lower limit keeps dt above zero.
    const float dt = fixedRun ? kFixedStep : std::clamp(realDt, 1e-4f, kLongestStep);
    // Script time is counted in frames, not by the clock: frame 30 asks for the events up to 0.5
    // seconds.
    player.ApplyUntil(frame / 60.0, [&](const InputEvent& e) {
      switch (e.kind) {
        case InputEvent::Kind::Down: router.Press({e.x, e.y}, nullptr); break;
        case InputEvent::Kind::Move: router.Move({e.x, e.y}, nullptr); break;
        case InputEvent::Kind::Up: router.Release({e.x, e.y}, nullptr); break;
        case InputEvent::Kind::Resize: break;
        default: player.ApplyToGame(e); break;
      }
    });
    router.BeforeFrame(nullptr);
    if (test) {
      // Escape is looked at before the session steps, so the game under test gets no frame in
      // which the key went down.
      if (eng::Input::GetKeyDown("escape")) {
        endTest();
        eng::Input::EndFrame();
      } else {
        test->session->Frame(dt);
        audio.Update(test->session->world().GetSystem<eng::AudioSystem>());
      }
    } else {
      // A session started here is drawn in this same frame and takes its first step in the next
      // one.
      if (editor.Frame(dt, target.width(), target.height()) == LevelEditor::Request::PlayTest) startTest();
      eng::Input::EndFrame();
    }
    router.AfterFrame();
    ++frame;

    // Draw.
    target.BindScene();
    std::vector<eng::UIDrawItem> top;
    if (test) {
      eng::World& w = test->session->world();
      scene.Render(w, target.sceneWidth(), target.sceneHeight());
      target.FinishScene();
      for (const auto& layer : eng::UIDraw::CollectLayers(w)) {
        ui.Draw(layer.items, target.width(), target.height());
        // Each canvas draws its meshes right after its own items, so the next layer comes over
        // both.
        scene.RenderCanvasMeshes(*layer.canvas, target.width(), target.height());
      }
      panel.lines = {"play-test of level " + std::to_string(editor.level()) + "   Escape: back to the editor"};
      panel.hasCursor = false;
    } else if (eng::World* w = eng::World::Current()) {
      scene.Render(*w, target.sceneWidth(), target.sceneHeight());
      target.FinishScene();
      panel.lines = editor.PanelLines();
      panel.hasCursor = editor.CursorOnScreen(target.width(), target.height(), panel.cursor);
    } else {
      target.FinishScene();
    }
    panel.Build(target.width(), target.height(), top);
    ui.Draw(top, target.width(), target.height());
    ui.EndFrame();

    // frame was already raised above, so this is true in the last frame. The picture is read from
    // the target at its own size, before it is fitted to the window.
    if (fixedRun && frame >= std::max(frames, 1) && !opt.screenshot.empty()) {
      if (!PngWriter::Write(opt.screenshot, target.width(), target.height(), target.ReadPixels(), why)) {
        std::cerr << "tovrin: " << why << "\n";
        return 1;
      }
      eng::log::Info("screenshot written to " + opt.screenshot);
    }
    target.Present(window.pixelWidth(), window.pixelHeight());
    window.Swap();
    if (!fixedRun && !vsync) {
      double spent = static_cast<double>(SDL_GetPerformanceCounter()) / freq - now;
      // The cast rounds down to whole milliseconds: after 5 ms of work it sleeps 11, not 11.67.
      if (spent < kFixedStep) SDL_Delay(static_cast<Uint32>((kFixedStep - spent) * 1000.0));
    }
  }
  // Ends a play-test that was still running when the window closed, which also removes its data
  // folder.
  test.reset();
  editor.Close();
  return 0;
}

}  // namespace tovrin
