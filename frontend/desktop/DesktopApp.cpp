#include "frontend/desktop/DesktopApp.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Trace.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/Haptics.h"
#include "engine/sdk/RateDialog.h"
#include "engine/ui/UIDraw.h"
#include "frontend/desktop/AdOverlay.h"
#include "frontend/desktop/AudioMixer.h"
#include "frontend/desktop/DesktopWindow.h"
#include "frontend/desktop/FeelFx.h"
#include "frontend/desktop/FrameStats.h"
#include "frontend/desktop/GamepadRumble.h"
#include "frontend/desktop/PngWriter.h"
#include "frontend/desktop/PointerRouter.h"
#include "frontend/desktop/RateOverlay.h"
#include "frontend/desktop/RenderScale.h"
#include "frontend/desktop/ProgramCache.h"
#include "frontend/desktop/RenderTarget.h"
#include "frontend/desktop/SceneRenderer.h"
#include "frontend/desktop/UiRenderer.h"
#include "frontend/desktop/WindowLifecycle.h"
#include "frontend/desktop/WorldLabels.h"
#include "frontend/headless/AppLifecycle.h"
#include "frontend/headless/ContentVersion.h"
#include "frontend/headless/InputRecorder.h"
#include "frontend/headless/InputScript.h"
#include "frontend/headless/Replay.h"
#include "game/kit/VeskManager.h"

namespace tovrin {
namespace {

constexpr int kDefaultWidth = 540, kDefaultHeight = 960;
constexpr float kFixedStep = 1.0f / 60.0f;
constexpr float kLongestStep = 1.0f / 15.0f;
// Multisampling where a GPU draws; a renderer on the CPU pays for every
// sample in fill, and gets its smoothing from the scaled-up scene instead.
constexpr int kGpuSamples = 4;

int NoDisplay(const std::string& why) {
  std::cerr << "tovrin: no display available (" << why << "); try `tovrin run --headless`\n";
  return 1;
}

// Shuts SDL down whatever way the run ends.
struct SdlScope {
  ~SdlScope() { SDL_Quit(); }
};

// Unhooks the stand-ins before what the hooks point at goes away.
struct HookScope {
  ~HookScope() {
    eng::sdk::Haptics::SetHook(nullptr);
    eng::sdk::RateDialog::SetHook(nullptr);
  }
};

// The engine's key names: lower-case SDL names ("h", "space", "left shift").
std::string KeyName(SDL_Keycode key) {
  std::string n = SDL_GetKeyName(key);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

bool ReadScript(const std::string& path, InputScript& out) {
  std::string error;
  if (InputScript::Load(path, out, error)) return true;
  eng::log::Error(error);
  return false;
}

}  // namespace

int RunDesktop(const DesktopOptions& opt) {
  const bool fixedRun = !opt.screenshot.empty() || opt.frames >= 0;
  const int frames = opt.frames >= 0 ? opt.frames : (opt.screenshot.empty() ? -1 : 120);

  // A missing or damaged resource store ends the run before a window opens.
  if (std::string why; !eng::Resources::Open(opt.session.resources, why)) {
    std::cerr << "tovrin: " << why << "\n";
    return 1;
  }

  // Only a real display will do: left to itself SDL falls back to an
  // invisible off-screen driver. SDL_VIDEODRIVER still chooses any driver
  // on purpose (offscreen makes screenshots without an X server).
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  std::string where;
  if (!chosen || !*chosen) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool haveX = x11 && *x11, haveWayland = wayland && *wayland;
    if (!haveX && !haveWayland) return NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, haveX ? (haveWayland ? "x11,wayland" : "x11") : "wayland");
    where = haveX ? std::string("DISPLAY=") + x11 : std::string("WAYLAND_DISPLAY=") + wayland;
  } else {
    where = std::string("SDL_VIDEODRIVER=") + chosen;
  }

  InputScript script;
  if (!opt.inputPath.empty() && !ReadScript(opt.inputPath, script)) return 2;

  // A scripted run is a measurement, not a performance: it stays silent.
  if (fixedRun && !std::getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The first finger is the pointer; SDL must not also turn it into mouse events.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoDisplay(where + ": " + SDL_GetError());
  SdlScope sdl;

  // The picture: the window's drawable in play, a fixed size in scripted runs.
  int picW = opt.explicitScreen ? opt.session.screenW : kDefaultWidth;
  int picH = opt.explicitScreen ? opt.session.screenH : kDefaultHeight;
  int winW = picW, winH = picH;
  DesktopWindow::FitToDesktop(winW, winH);
  if (fixedRun && !opt.explicitScreen) winW = picW, winH = picH;

  DesktopWindow window;
  std::string why;
  GlApi api = opt.gl;
  bool opened = window.Open("Tovrin", winW, winH, opt.fullscreen && !fixedRun, api, why);
  if (!opened && api == GlApi::Es && GlDialect::DesktopAvailable()) {
    // No ES here: desktop GL draws the same pictures.
    eng::log::Warning("no OpenGL ES 3.0 context (" + why + "); drawing with OpenGL 3.3 instead");
    api = GlApi::Desktop;
    opened = window.Open("Tovrin", winW, winH, opt.fullscreen && !fixedRun, api, why);
  }
  if (!opened) {
    std::cerr << "tovrin: cannot start the window (" << why << "); try `tovrin run --headless`\n";
    return 1;
  }
  if (fixedRun) SDL_GL_SetSwapInterval(0);
  const bool vsync = SDL_GL_GetSwapInterval() != 0;

  // Linked programs are kept with an explicit data folder (so that a test's
  // or a benchmark's folder holds all it made), else in the user's cache
  // folder, else (a phone) beside the saves.
  {
    std::string programs;
    if (!opt.session.dataDir.empty()) {
      programs = opt.session.dataDir + "/programs";
    } else if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) {
      programs = std::string(x) + "/tovrin/programs";
    } else if (const char* h = std::getenv("HOME"); h && *h) {
      programs = std::string(h) + "/.cache/tovrin/programs";
    } else if (char* pref = SDL_GetPrefPath("", "tovrin")) {
      programs = std::string(pref) + "programs";
      SDL_free(pref);
    }
    ProgramCache::SetFolder(programs);
  }

  // GL objects: made after the context and destroyed before it.
  SceneRenderer scene;
  UiRenderer ui;
  RenderTarget target;
  WorldLabels labels;
  FeelFx feel;
  scene.SetFeel(&feel);
  if (!scene.Init(why) || !ui.Init(why) || !labels.Init(why) || !target.Init(why)) {
    std::cerr << "tovrin: the renderer cannot start (" << why << ")\n";
    return 1;
  }
  if (!fixedRun) {
    picW = window.pixelWidth();
    picH = window.pixelHeight();
  }
  const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool software = GlDialect::SoftwareRenderer(rendererName);
  const int samples = software ? 1 : kGpuSamples;
  RenderScale scale;
  if (opt.renderScale > 0) scale.Fix(opt.renderScale);
  else if (opt.renderScale == 0 || !fixedRun) scale.Auto(RenderScale::StartFor(picW, picH, software));
  else scale.Fix(1);
  target.SetWindow(window.pixelWidth(), window.pixelHeight());
  if (!target.Resize(picW, picH, samples, scale.value())) {
    std::cerr << "tovrin: the renderer cannot start (no framebuffer of " << picW << "x" << picH << ")\n";
    return 1;
  }

  AudioMixer audio;
  if (!audio.Open(why)) eng::log::Info("playing without sound: " + why);
  GamepadRumble rumble;
  rumble.Init();
  AdOverlay adOverlay;
  RateOverlay rateOverlay;
  eng::sdk::Haptics::SetHook([&rumble](eng::sdk::HapticKind k) { rumble.Play(k); });
  eng::sdk::RateDialog::SetHook([&rateOverlay] { rateOverlay.Open(); });
  HookScope hooks;

  SessionOptions so = opt.session;
  // Where the platform has no XDG folders (a phone), saves go where SDL says.
  if (so.dataDir.empty() && !GameSession::HasXdgDataFolder()) {
    if (char* pref = SDL_GetPrefPath("", "tovrin")) {
      so.dataDir = pref;
      SDL_free(pref);
    }
  }
  so.screenW = picW;
  so.screenH = picH;
  so.pinClock = fixedRun;  // scripted runs repeat; play keeps real dates
  script.ScaleTo(picW, picH);
  replay::Prepare(script, so);
  // Frames on the game's own clock: live play, or a replay of live play.
  const bool gameClock = !fixedRun || script.live();

  InputRecorder recorder;
  if (!opt.recordPath.empty()) {
    // A recorded session's wall clock follows the game's clock from the
    // moment it starts, so that the replay sees the same dates.
    if (!so.pinClock) {
      so.pinClock = true;
      so.clockStartMs = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    }
    InputRecorder::Start start;
    start.screenW = picW;
    start.screenH = picH;
    start.clockMs = so.clockStartMs >= 0 ? so.clockStartMs : GameSession::PinnedEpochMs();
    start.content = ContentVersion(so.resources);
    start.adsManual = true;
    start.live = gameClock;
    if (!recorder.Open(opt.recordPath, start, why)) {
      std::cerr << "tovrin: " << why << "\n";
      return 2;
    }
    so.onStoreReady = [&recorder] { recorder.SavePrefs(); };
  }

  GameSession session(so);
  if (!session.ok()) return 1;
  replay::Begin(script, opt.inputPath, so.resources);
  eng::World& world = session.world();
  // The trace's sounds drive the hit and pickup effects; the sink goes with this scope.
  struct SinkScope {
    int id;
    ~SinkScope() { eng::Trace::RemoveSink(id); }
  } feelSink{eng::Trace::AddSink([&feel, &world](const std::string& ev, const nlohmann::json& f) {
    if (ev == "sound" && f.contains("name") && f["name"].is_string()) feel.OnSound(f["name"].get<std::string>(), world);
  })};
  // Videos wait for the player's close button, as on a phone.
  auto ads = eng::sdk::AdMediation::GetSettings();
  ads.autoClose = false;
  eng::sdk::AdMediation::SetSettings(ads);

  PointerRouter router;
  FrameStats stats;
  std::set<std::string> heldKeys;
  InputPlayer player(std::move(script));
  adOverlay.onClose = [&recorder] { recorder.AdClosed(); };
  SDL_FingerID finger = 0;
  bool fingerDown = false;
  bool running = true;
  int frame = 0;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double last = static_cast<double>(SDL_GetPerformanceCounter()) / freq;

  auto topOverlay = [&]() -> Overlay* {
    if (adOverlay.visible()) return &adOverlay;
    if (rateOverlay.visible()) return &rateOverlay;
    return nullptr;
  };
  // Focus, background and foreground: the phone's life cycle (VeskManager
  // hears the focus through it).
  AppLifecycle life(world);
  life.onFocus = [&](bool f) {
    recorder.Focus(f);
    if (!f) {
      // (The life cycle has flushed the saves: a phone may end the app at
      // any time once it loses focus.)
      router.Cancel();
      for (auto& k : heldKeys) eng::Input::SetKey(k, false);
      heldKeys.clear();
    }
  };
  life.onBackground = [&recorder](bool background) { recorder.App(!background); };
  life.onPauseAudio = [&audio](bool paused) { audio.Pause(paused); };
  player.onFocus = [&life](bool in) { life.SetFocus(in); };
  auto setFocus = [&](bool f) { life.SetFocus(f); };

  auto clockAt = [&](int n) { return gameClock ? world.unscaledTime() : n / 60.0; };
  while (running) {
    // The script runs on the game's unscaled clock, as in headless runs.
    const double scriptTime = clockAt(frame);
    recorder.SetTime(scriptTime);
    // Events. Scripted runs only listen for the window being closed.
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (WindowLifecycle::Handle(ev, life)) running = false;
      switch (ev.type) {
        case SDL_QUIT:
          GameSession::FlushSaves();
          running = false;
          break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_CLOSE) GameSession::FlushSaves();
          if (fixedRun) break;
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setFocus(true);
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setFocus(false);
          break;
        case SDL_KEYDOWN: {
          if (ev.key.repeat) break;
          if (ev.key.keysym.sym == SDLK_F11) {
            if (!fixedRun) window.ToggleFullscreen();
            break;
          }
          std::string name = KeyName(ev.key.keysym.sym);
          if (Overlay* top = topOverlay(); top && top->Key(name)) break;
          if (fixedRun || name.empty()) break;
          heldKeys.insert(name);
          eng::Input::SetKey(name, true);
          break;
        }
        case SDL_KEYUP: {
          std::string name = KeyName(ev.key.keysym.sym);
          if (heldKeys.erase(name)) eng::Input::SetKey(name, false);
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
          if (fixedRun || ev.button.which == SDL_TOUCH_MOUSEID) break;
          float px = 0, py = 0;
          if (ev.type == SDL_MOUSEMOTION) {
            window.ToPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), px, py);
            router.Move({px, py}, topOverlay());
            break;
          }
          if (ev.button.button != SDL_BUTTON_LEFT) break;
          window.ToPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), px, py);
          if (ev.type == SDL_MOUSEBUTTONDOWN) {
            SDL_CaptureMouse(SDL_TRUE);  // a drag may leave the window and still end
            router.Press({px, py}, topOverlay());
          } else {
            SDL_CaptureMouse(SDL_FALSE);
            router.Release({px, py}, topOverlay());
          }
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          if (fixedRun) break;
          if (ev.type == SDL_FINGERDOWN && !fingerDown) {
            fingerDown = true;
            finger = ev.tfinger.fingerId;
          } else if (!fingerDown || ev.tfinger.fingerId != finger) {
            break;
          }
          eng::Vec2 p{ev.tfinger.x * static_cast<float>(target.width()),
                      (1.0f - ev.tfinger.y) * static_cast<float>(target.height())};
          if (ev.type == SDL_FINGERDOWN) router.Press(p, topOverlay());
          else if (ev.type == SDL_FINGERMOTION) router.Move(p, topOverlay());
          else {
            fingerDown = false;
            router.Release(p, topOverlay());
          }
          break;
        }
        case SDL_CONTROLLERDEVICEADDED: rumble.DeviceAdded(ev.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: rumble.DeviceRemoved(ev.cdevice.which); break;
        default: break;
      }
    }
    if (GameSession::QuitSignal() != 0) {
      GameSession::FlushSaves();
      running = false;
    }
    if (!running) break;
    if (fixedRun && frame >= std::max(frames, 1)) break;

    // The picture follows the window in play.
    target.SetWindow(window.pixelWidth(), window.pixelHeight());
    if (!fixedRun && (window.pixelWidth() != target.width() || window.pixelHeight() != target.height()) &&
        window.pixelWidth() > 0 && window.pixelHeight() > 0) {
      target.Resize(window.pixelWidth(), window.pixelHeight(), samples, scale.value());
      eng::Input::SetScreenSize(target.width(), target.height());
      recorder.Resized(target.width(), target.height());
    }

    double now = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
    float realDt = static_cast<float>(now - last);
    last = now;
    // A replay of live play keeps its recorded frame lengths while it lasts.
    const bool replaying = player.script().live() && (player.script().end < 0 || scriptTime < player.script().end - 1e-9);
    float dt = replaying ? player.FrameLengthAt(scriptTime)
                         : fixedRun ? kFixedStep : std::clamp(realDt, 1e-4f, kLongestStep);
    recorder.FrameLength(dt);

    player.ApplyUntil(scriptTime, [&](const InputEvent& e) {
      switch (e.kind) {
        case InputEvent::Kind::Down: router.Press({e.x, e.y}, topOverlay()); break;
        case InputEvent::Kind::Move: router.Move({e.x, e.y}, topOverlay()); break;
        case InputEvent::Kind::Up: router.Release({e.x, e.y}, topOverlay()); break;
        case InputEvent::Kind::Resize: break;  // the window keeps its own size
        // The window goes and comes back as the player's would; the life
        // cycle follows the window's events.
        case InputEvent::Kind::AppBackground: WindowLifecycle::Minimise(window.sdl()); break;
        case InputEvent::Kind::AppForeground: WindowLifecycle::Restore(window.sdl()); break;
        case InputEvent::Kind::AdClose:
          if (adOverlay.visible()) recorder.AdClosed();
          player.ApplyToGame(e);
          break;
        default: player.ApplyToGame(e); break;
      }
    });

    // In the background the game stands still and nothing is drawn.
    if (life.background()) {
      ++frame;
      if (!fixedRun) SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }

    router.BeforeFrame(topOverlay());
    if (!(fixedRun && frames == 0)) session.Frame(dt);
    // What the router lets go of after the frame reaches the game before the next one.
    recorder.SetTime(clockAt(frame + 1));
    router.AfterFrame();
    audio.Update(world.GetSystem<eng::AudioSystem>());
    float overlayDt = fixedRun ? kFixedStep : realDt;
    rumble.Update(overlayDt);
    rateOverlay.Update(overlayDt);
    ++frame;

    // Draw.
    double r0 = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
    double cpu0 = opt.stats ? FrameStats::ProcessCpuSeconds() : 0;
    feel.BeginFrame(world.unscaledTime(), overlayDt);
    target.BindScene();
    scene.Render(world, target.sceneWidth(), target.sceneHeight());
    {
      WorldLabels::View lv;
      const WorldPass::View& sv = scene.view();
      lv.viewProj = sv.viewProj;
      lv.eye = sv.eye;
      lv.fogColor = sv.horizon;
      lv.fog = sv.fog;
      if (eng::Camera* cam = scene.camera()) {
        lv.camRight = cam->transform().rotation() * eng::Vec3(1, 0, 0);
        lv.camUp = cam->transform().rotation() * eng::Vec3(0, 1, 0);
      }
      for (auto& p : feel.TakePops()) labels.Pop(p.text, p.at, p.color, p.size);
      labels.Draw(world, lv, ui.text(), overlayDt);
      std::vector<WorldLabels::Mark> pads, bits;
      for (const FeelFx::Pad& pad : feel.pads()) {
        float len = glm::length(pad.along) * 2, wide = glm::length(pad.across) * 2;
        if (len < 0.2f || wide < 0.2f) continue;
        int n = std::max(1, static_cast<int>(len / 1.8f)), m = std::max(1, static_cast<int>(wide / 1.9f));
        eng::Vec3 a = pad.across / (wide * 0.5f), b = pad.along / (len * 0.5f);
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < m; ++j) {
            eng::Vec3 c = pad.center + pad.along * ((2.0f * i + 1) / n - 1) + pad.across * ((2.0f * j + 1) / m - 1);
            pads.push_back({c, a * 0.75f, b * 0.75f, {1, 1, 1, 0.95f}});
          }
      }
      for (const FeelFx::Bit& b : feel.bits()) {
        eng::Color c = b.color;
        c.a *= std::clamp((1.0f - b.age / b.life) / 0.3f, 0.0f, 1.0f);
        bits.push_back({b.pos, lv.camRight * (b.size * 0.5f), lv.camUp * (b.size * 0.5f), c});
      }
      labels.DrawMarks(lv, ui.text(), pads, bits);
    }
    target.FinishScene();
    // Meshes in a canvas go over its own UI and under any canvas sorting above it.
    for (const auto& layer : eng::UIDraw::CollectLayers(world)) {
      ui.Draw(layer.items, target.width(), target.height());
      scene.RenderCanvasMeshes(*layer.canvas, target.width(), target.height());
    }
    std::vector<eng::UIDrawItem> overlayItems;
    if (rateOverlay.visible()) rateOverlay.Build(target.width(), target.height(), overlayItems);
    if (adOverlay.visible()) adOverlay.Build(target.width(), target.height(), overlayItems);
    ui.Draw(overlayItems, target.width(), target.height());
    ui.EndFrame();
    if (opt.stats || scale.automatic()) {
      glFinish();
      double spentDrawing = static_cast<double>(SDL_GetPerformanceCounter()) / freq - r0;
      if (opt.stats) {
        stats.Add(spentDrawing);
        stats.AddCpu(FrameStats::ProcessCpuSeconds() - cpu0);
      }
      if (scale.Add(spentDrawing)) target.Resize(target.width(), target.height(), samples, scale.value());
    }

    bool lastFrame = fixedRun && frame >= std::max(frames, 1);
    if (lastFrame && !opt.screenshot.empty()) {
      if (!PngWriter::Write(opt.screenshot, target.width(), target.height(), target.ReadPixels(), why)) {
        std::cerr << "tovrin: " << why << "\n";
        return 1;
      }
      eng::log::Info("screenshot written to " + opt.screenshot);
    }
    target.Present(window.pixelWidth(), window.pixelHeight());
    window.Swap();
    if (!fixedRun && !vsync) {
      // Without vsync, pace play at about 60 frames a second.
      double spent = static_cast<double>(SDL_GetPerformanceCounter()) / freq - now;
      if (spent < kFixedStep) SDL_Delay(static_cast<Uint32>((kFixedStep - spent) * 1000.0));
    }
  }
  recorder.SetTime(clockAt(frame));
  recorder.Finish();
  if (opt.stats) {
    char sceneLine[160];
    std::snprintf(sceneLine, sizeof sceneLine, "; scene %dx%d (scale %.2f%s), %d sample%s; last frame %d meshes, %ld triangles, %d culled",
                  target.sceneWidth(), target.sceneHeight(), target.sceneScale(), scale.automatic() ? ", picked" : "",
                  target.samples(), target.samples() == 1 ? "" : "s", scene.drawnMeshes(), scene.drawnTriangles(), scene.culledMeshes());
    std::cout << stats.Report(target.width(), target.height()) << "\n"
              << "renderer: " << glGetString(GL_VERSION)
              << ", " << (rendererName ? rendererName : "?") << sceneLine << "; programs: "
              << ProgramCache::loaded() << " from the cache, " << ProgramCache::compiled() << " compiled\n"
              << audio.Report() << std::endl;
  }
  return 0;
}

}  // namespace tovrin
