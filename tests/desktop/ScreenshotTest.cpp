// Starts the desktop front end under Xvfb (Mesa's software GL) and checks
// the pictures it writes: a fixed scene with known content, the game's main
// screen and a run steered with the mouse. Skipped where xvfb-run is missing.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGBA, top row first

  bool Load(const fs::path& file) {
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    px.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
  }
  Rgb At(int x, int y) const {
    const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Colours of a region given in fractions of the picture (y from the top),
  // quantised to 32 levels a channel, with their pixel counts.
  std::map<int, int> Histogram(float x0, float y0, float x1, float y1) const {
    std::map<int, int> h;
    for (int y = static_cast<int>(y0 * this->h); y < static_cast<int>(y1 * this->h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
        Rgb c = At(x, y);
        ++h[(c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)];
      }
    return h;
  }
  // Share of a region's pixels within `tolerance` of a colour.
  double Share(Rgb c, int tolerance, float x0, float y0, float x1, float y1) const {
    long hit = 0, all = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x, ++all)
        if (Distance(At(x, y), c) <= tolerance) ++hit;
    return all ? static_cast<double>(hit) / static_cast<double>(all) : 0.0;
  }
  Rgb Mean(float x0, float y0, float x1, float y1) const {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x, ++n) {
        Rgb c = At(x, y);
        r += c.r, g += c.g, b += c.b;
      }
    if (!n) return {};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
  }
};

double Largest(const std::map<int, int>& h) {
  long all = 0, most = 0;
  for (auto& [k, n] : h) {
    all += n;
    most = std::max<long>(most, n);
  }
  return all ? static_cast<double>(most) / static_cast<double>(all) : 1.0;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "");
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && access((fs::path(dir) / tool).c_str(), X_OK) == 0) return true;
  return false;
}

// The camera's clear colour in a scene file: the sky behind the 3D world.
Rgb ClearColour(const fs::path& scene) {
  Rgb sky{48, 77, 120};  // the engine's default
  std::ifstream in(scene);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  std::function<bool(const nlohmann::json&)> find = [&](const nlohmann::json& n) {
    if (!n.is_object()) return false;
    if (auto cs = n.find("components"); cs != n.end() && cs->is_array())
      for (auto& c : *cs)
        if (c.value("type", "") == "Camera" && c.contains("clearColor")) {
          auto& v = c["clearColor"];
          if (v.is_string() && v.get<std::string>().size() == 7) {
            unsigned x = std::stoul(v.get<std::string>().substr(1), nullptr, 16);
            sky = {static_cast<int>(x >> 16 & 255), static_cast<int>(x >> 8 & 255), static_cast<int>(x & 255)};
          } else if (v.is_array() && v.size() >= 3) {
            sky = {static_cast<int>(v[0].get<float>() * 255 + 0.5f), static_cast<int>(v[1].get<float>() * 255 + 0.5f),
                   static_cast<int>(v[2].get<float>() * 255 + 0.5f)};
          }
          return true;
        }
    if (auto ch = n.find("children"); ch != n.end() && ch->is_array())
      for (auto& c : *ch)
        if (find(c)) return true;
    return false;
  };
  find(j);
  return sky;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    dir_ = fs::temp_directory_path() /
           ("tovrin_shot_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
  }

  // Runs `tovrin play` under a fresh Xvfb with these arguments; returns its
  // exit code. In sanitizer builds the leak check is off for the child: the
  // X, D-Bus and GL driver libraries keep allocations past exit that the
  // front end cannot free (memory errors still fail the run).
  int Play(const std::string& args, const std::string& logName = "log.txt", const std::string& env = "") {
    std::string cmd = "xvfb-run -a -s \"-screen 0 1280x1024x24\" env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 "
                      "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + env + " " +
                      Quote(TOVRIN_BINARY) + " play --data-dir " + Quote((dir_ / "data").string()) + " " + args +
                      " > " + Quote((dir_ / logName).string()) + " 2>&1";
    // Parallel tests may race for a display number; xvfb-run then fails
    // before the game starts, and another try gets a free one.
    for (int attempt = 0;; ++attempt) {
      int rc = std::system(cmd.c_str());
      std::string log = Log(logName);
      if (attempt < 3 && log.find("Xvfb failed to start") != std::string::npos) continue;
      return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
  }
  std::string Log(const std::string& logName = "log.txt") { return ReadAll(dir_ / logName); }

  // The fixture scene as a resource folder, with a looping sound from the shipped ones.
  fs::path FixtureResources() {
    fs::path res = dir_ / "res";
    if (fs::exists(res)) return res;
    fs::copy(fs::path(TOVRIN_SOURCE_DIR) / "tests/desktop/fixtures/scene", res, fs::copy_options::recursive);
    fs::create_directories(res / "Sound");
    fs::copy_file(fs::path(TOVRIN_SOURCE_DIR) / "resources/Sound/click.wav", res / "Sound/click.wav");
    return res;
  }
  // Renders the fixture scene's 90th frame at 540x960 with these extra
  // play options into name.png; its log is name.txt.
  Picture Fixture(const std::string& name, const std::string& options, const std::string& env = "") {
    fs::path shot = dir_ / (name + ".png");
    int rc = Play("--resources " + Quote(FixtureResources().string()) + " --screen 540x960 --frames 90 --stats " +
                      options + " --screenshot " + Quote(shot.string()),
                  name + ".txt", env);
    Picture p;
    EXPECT_EQ(rc, 0) << Log(name + ".txt");
    EXPECT_TRUE(p.Load(shot)) << Log(name + ".txt");
    return p;
  }

  fs::path dir_;
};

TEST_F(ScreenshotTest, FixedSceneShowsItsMeshesEffectsAndUi) {
  // The fixture scene, with a looping sound from the shipped ones.
  fs::path res = dir_ / "res";
  fs::copy(fs::path(TOVRIN_SOURCE_DIR) / "tests/desktop/fixtures/scene", res, fs::copy_options::recursive);
  fs::create_directories(res / "Sound");
  fs::copy_file(fs::path(TOVRIN_SOURCE_DIR) / "resources/Sound/click.wav", res / "Sound/click.wav");
  fs::path shot = dir_ / "fixture.png";
  ASSERT_EQ(Play("--resources " + Quote(res.string()) + " --screen 540x960 --frames 90 --stats --screenshot " +
                 Quote(shot.string())),
            0)
      << Log();
  Picture p;
  ASSERT_TRUE(p.Load(shot)) << Log();
  ASSERT_EQ(p.w, 540);
  ASSERT_EQ(p.h, 960);

  const Rgb sky{0x9B, 0xD4, 0xF0};
  // The sky meets the horizon in the camera's clear colour; below the horizon
  // lies the sea, darker and bluer. The road fills the lower middle in a
  // grey-blue that is neither sky, sea nor UI.
  EXPECT_GT(p.Share(sky, 16, 0.0f, 0.15f, 0.2f, 0.17f), 0.9);
  Rgb sea = p.Mean(0.0f, 0.22f, 0.15f, 0.3f);
  EXPECT_GT(Distance(sea, sky), 80);
  EXPECT_GT(sea.b, sea.r + 80);
  Rgb road = p.Mean(0.4f, 0.8f, 0.6f, 0.95f);
  EXPECT_GT(Distance(road, sky), 120);
  EXPECT_LT(std::abs(road.r - road.g), 30);
  EXPECT_GT(road.b, road.r);
  // Within a few levels of its mean: a fixed quantisation would split a
  // colour that sits on one of its steps.
  EXPECT_GT(p.Share(road, 6, 0.4f, 0.8f, 0.6f, 0.95f), 0.6) << "the road is one lit colour";
  // The UI bar at the top with its yellow title drawn over it.
  EXPECT_GT(p.Share({38, 44, 85}, 40, 0.0f, 0.0f, 0.15f, 0.1f), 0.8);
  EXPECT_GT(p.Share({255, 217, 77}, 60, 0.25f, 0.0f, 0.75f, 0.1f), 0.05);
  // Filled image: 60% of a 700-wide bar, centred: green on the left half only.
  EXPECT_GT(p.Share({77, 230, 102}, 40, 0.25f, 0.125f, 0.4f, 0.14f), 0.8);
  EXPECT_LT(p.Share({77, 230, 102}, 40, 0.62f, 0.125f, 0.75f, 0.14f), 0.05);
  // The rider's orange body. It has ridden to the road's right (+X): seen
  // unmirrored, it is right of the middle.
  EXPECT_GT(p.Share({160, 70, 35}, 90, 0.5f, 0.2f, 0.9f, 0.5f), 0.004);
  EXPECT_LT(p.Share({160, 70, 35}, 90, 0.1f, 0.2f, 0.5f, 0.5f), 0.0005);
  // A white trail behind the left wheel and yellow sparks above the rider.
  int trail = 0;
  for (int y = static_cast<int>(0.35f * p.h); y < static_cast<int>(0.5f * p.h); ++y)
    for (int x = static_cast<int>(0.35f * p.w); x < static_cast<int>(0.7f * p.w); ++x) {
      Rgb c = p.At(x, y);
      if (c.r > 200 && c.g > 200 && c.b > 200) ++trail;
    }
  EXPECT_GT(trail, 20) << "no trail";
  EXPECT_GT(p.Share({250, 225, 60}, 60, 0.4f, 0.22f, 0.8f, 0.36f), 0.003) << "no particles";
  // A blob shadow under the rider: road-coloured pixels 10..45% darker than
  // the lit road (the slab's sides and the wheels' edges give about 700 such
  // pixels, the shadow as many again).
  int roadSum = road.r + road.g + road.b, shaded = 0;
  for (int y = static_cast<int>(0.3f * p.h); y < static_cast<int>(0.5f * p.h); ++y)
    for (int x = static_cast<int>(0.4f * p.w); x < static_cast<int>(0.9f * p.w); ++x) {
      Rgb c = p.At(x, y);
      int sum = c.r + c.g + c.b;
      if (sum > roadSum * 0.55 && sum < roadSum * 0.9 && c.b > c.r && std::abs(c.r - c.g) < 25) ++shaded;
    }
  EXPECT_GT(shaded, 1200) << "no blob shadow under the player";
  EXPECT_GT(p.Histogram(0, 0, 1, 1).size(), 60u);

  std::string log = Log();
  EXPECT_NE(log.find("render: median"), std::string::npos) << log;
  EXPECT_NE(log.find("at 540x960"), std::string::npos) << log;
  EXPECT_NE(log.find("audio: dummy, 1 sounds started"), std::string::npos) << log;
}

TEST_F(ScreenshotTest, MainScreenShowsTheWorldBehindTheUi) {
  fs::path shot = dir_ / "main.png", trace = dir_ / "trace.jsonl";
  ASSERT_EQ(Play("--frames 120 --trace " + Quote(trace.string()) + " --screenshot " + Quote(shot.string())), 0)
      << Log();
  std::string t = ReadAll(trace);
  ASSERT_NE(t.find("\"to\":\"Main\""), std::string::npos) << "the game never reached the main screen:\n" << t;
  Picture p;
  ASSERT_TRUE(p.Load(shot));
  EXPECT_EQ(p.w, 540);
  EXPECT_EQ(p.h, 960);

  auto all = p.Histogram(0, 0, 1, 1);
  EXPECT_GT(all.size(), 24u) << "blank or nearly single-coloured";
  EXPECT_LT(Largest(all), 0.85);
  Rgb sky = ClearColour(fs::path(TOVRIN_SOURCE_DIR) / "resources/Scene/Main.json");
  EXPECT_GT(p.Share(sky, 24, 0, 0, 1, 1), 0.02) << "no 3D world behind the screens";
  // The world in the lower middle differs from the top bar of the UI.
  EXPECT_GT(Distance(p.Mean(0.35f, 0.55f, 0.65f, 0.8f), p.Mean(0.0f, 0.0f, 1.0f, 0.08f)), 30);
  // The sky darkens from the horizon (the clear colour) up: the top corner,
  // clear of the UI, is a deeper blue.
  Rgb top = p.Mean(0.0f, 0.0f, 0.03f, 0.02f);
  EXPECT_GT(Distance(top, sky), 60) << "no sky gradient";
  EXPECT_GT(top.b - top.r, sky.b - sky.r + 30);
}

TEST_F(ScreenshotTest, RunSteeredWithTheMouseShowsTheRoad) {
  // Tap the main screen to start, then drag right to open the stick and
  // back a little, as a player would.
  fs::path script = dir_ / "run.txt";
  {
    std::ofstream s(script);
    s << "# start a run and steer\n1.0 down 270 420\n";
    for (int i = 1; i <= 20; ++i) s << 1.0 + i * 0.05 << " move " << 270 + i * 6 << " 420\n";
    for (int i = 1; i <= 10; ++i) s << 2.5 + i * 0.05 << " move " << 390 - i * 4 << " 420\n";
  }
  fs::path shot = dir_ / "run.png", trace = dir_ / "trace.jsonl";
  ASSERT_EQ(Play("--frames 300 --input " + Quote(script.string()) + " --trace " + Quote(trace.string()) +
                 " --screenshot " + Quote(shot.string())),
            0)
      << Log();
  std::string t = ReadAll(trace);
  ASSERT_NE(t.find("\"to\":\"Battle\""), std::string::npos) << "the tap did not start a run:\n" << t;
  EXPECT_EQ(t.find("\"event\":\"run_end\""), std::string::npos) << "the run ended within 5 s:\n" << t;
  Picture p;
  ASSERT_TRUE(p.Load(shot));

  Rgb sky = ClearColour(fs::path(TOVRIN_SOURCE_DIR) / "resources/Scene/Main.json");
  EXPECT_GT(p.Histogram(0, 0, 1, 1).size(), 24u);
  EXPECT_GT(p.Share(sky, 24, 0, 0, 1, 0.6f), 0.02) << "no sky above the road";
  // The road under the rider: the lower middle is mostly not sky, and mostly
  // one surface colour.
  EXPECT_LT(p.Share(sky, 24, 0.35f, 0.6f, 0.65f, 0.85f), 0.3);
  EXPECT_GT(Largest(p.Histogram(0.35f, 0.6f, 0.65f, 0.85f)), 0.15);
  EXPECT_GT(Distance(p.Mean(0.35f, 0.6f, 0.65f, 0.85f), sky), 60);
  // Beside the road, below the horizon, where the empty sky colour used to
  // show: the sea, a deeper blue.
  EXPECT_LT(p.Share(sky, 24, 0.0f, 0.5f, 0.06f, 0.7f), 0.05);
  Rgb sea = p.Mean(0.0f, 0.5f, 0.06f, 0.7f);
  EXPECT_GT(Distance(sea, sky), 60);
  EXPECT_GT(sea.b, sea.r + 60);
}

// Pixels whose every channel is at least 235: white text on the scene.
long WhitePixels(const Picture& p, float x0, float y0, float x1, float y1) {
  long n = 0;
  for (int y = static_cast<int>(y0 * p.h); y < static_cast<int>(y1 * p.h); ++y)
    for (int x = static_cast<int>(x0 * p.w); x < static_cast<int>(x1 * p.w); ++x) {
      Rgb c = p.At(x, y);
      if (std::min({c.r, c.g, c.b}) >= 235) ++n;
    }
  return n;
}

TEST_F(ScreenshotTest, TheStairsShowTheirMultipliers) {
  // Level 1 ridden to the stairs; a drag there and back clears the drag hint.
  fs::path script = dir_ / "stairs.txt";
  std::ofstream(script) << "screen 1080 1920\n1.0 down 540 900\n1.05 up 540 900\n2.0 down 540 900\n"
                           "2.1 move 600 900\n2.2 move 540 900\n2.3 up 540 900\n";
  fs::path shot = dir_ / "stairs.png", trace = dir_ / "trace.jsonl";
  // A small picture keeps 12 s of software rendering quick.
  ASSERT_EQ(Play("--screen 360x640 --frames 732 --input " + Quote(script.string()) + " --trace " + Quote(trace.string()) +
                 " --screenshot " + Quote(shot.string())),
            0)
      << Log();
  std::string t = ReadAll(trace);
  ASSERT_EQ(t.find("\"event\":\"run_end\""), std::string::npos) << "the run ended before the stairs:\n" << t;
  Picture p;
  ASSERT_TRUE(p.Load(shot));
  // The stairs are coloured, the coins gold and the trails translucent: the
  // white on them is the multipliers painted on their tops (a road mid-run
  // has a few dozen such pixels at most).
  EXPECT_GT(WhitePixels(p, 0.0f, 0.4f, 1.0f, 1.0f), 900) << "no multiplier text on the stairs";
}

TEST_F(ScreenshotTest, ALandscapeWindowKeepsTheUiInItsShape) {
  // The same main screen in the reference shape and in 800x600: the UI must
  // come out the same, scaled to the height and centred, nothing moved to the
  // window's edges (where the cards would cover the level bar).
  fs::path tall = dir_ / "tall.png", wide = dir_ / "wide.png";
  ASSERT_EQ(Play("--screen 540x960 --frames 120 --screenshot " + Quote(tall.string()), "tall.txt"), 0)
      << Log("tall.txt");
  fs::remove_all(dir_ / "data");
  fs::create_directories(dir_ / "data");
  ASSERT_EQ(Play("--screen 800x600 --frames 120 --screenshot " + Quote(wide.string()), "wide.txt"), 0)
      << Log("wide.txt");
  Picture a, b;
  ASSERT_TRUE(a.Load(tall));
  ASSERT_TRUE(b.Load(wide));
  ASSERT_EQ(b.w, 800);
  ASSERT_EQ(b.h, 600);
  // A region of the tall picture, as it lands in the wide one.
  const float box = 600.0f * 540.0f / 960.0f, left = (800.0f - box) / 2;
  auto wideX = [&](float fx) { return (left + fx * box) / 800.0f; };
  struct Part {
    const char* name;
    float x0, y0, x1, y1;
  };
  const Part parts[] = {{"coin counter", 0.7f, 0.045f, 0.93f, 0.08f},
                        {"level strip", 0.15f, 0.15f, 0.85f, 0.2f},
                        {"Skins card", 0.4f, 0.78f, 0.6f, 0.92f},
                        {"Stick card", 0.07f, 0.78f, 0.3f, 0.92f}};
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    Rgb want = a.Mean(part.x0, part.y0, part.x1, part.y1);
    Rgb got = b.Mean(wideX(part.x0), part.y0, wideX(part.x1), part.y1);
    EXPECT_LT(Distance(want, got), 45) << "moved or stretched";
  }
  // Outside the centred column the world shows, not the cards.
  Rgb card = a.Mean(0.07f, 0.78f, 0.3f, 0.92f);
  EXPECT_GT(Distance(b.Mean(0.0f, 0.78f, 0.2f, 0.92f), card), 45);
  EXPECT_GT(Distance(b.Mean(0.8f, 0.78f, 1.0f, 0.92f), card), 45);
}

TEST_F(ScreenshotTest, AMinimisedWindowStopsTheGameAndComesBackDrawing) {
  // In a run, the window is minimised for a second and restored: the game
  // stands still meanwhile (no frame, no time), then plays and draws on.
  fs::path script = dir_ / "away.txt", shot = dir_ / "back.png", trace = dir_ / "trace.jsonl";
  std::ofstream(script) << "1.0 down 270 420\n1.1 move 300 420\n2.0 app background\n3.0 app foreground\n";
  ASSERT_EQ(Play("--frames 240 --input " + Quote(script.string()) + " --trace " + Quote(trace.string()) +
                 " --screenshot " + Quote(shot.string())),
            0)
      << Log();
  std::vector<nlohmann::json> app;
  int lastFrame = 0;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    lastFrame = std::max(lastFrame, j["frame"].get<int>());
    if (j["event"] == "app") app.push_back(j);
  }
  ASSERT_EQ(app.size(), 2u) << ReadAll(trace);
  EXPECT_EQ(app[0]["what"], "background");
  EXPECT_EQ(app[1]["what"], "foreground");
  EXPECT_EQ(app[0]["frame"], app[1]["frame"]);
  EXPECT_EQ(app[0]["t"], app[1]["t"]);
  // The run went on after the window came back.
  std::string t = ReadAll(trace);
  EXPECT_NE(t.find("\"to\":\"Battle\""), std::string::npos) << t;
  Picture p;
  ASSERT_TRUE(p.Load(shot)) << Log();
  EXPECT_GT(p.Histogram(0, 0, 1, 1).size(), 24u) << "nothing drawn after coming back";
}

// Share of pixels of a region whose colour differs by more than tolerance.
double Differing(const Picture& a, const Picture& b, int tolerance, float y0 = 0, float y1 = 1) {
  if (a.w != b.w || a.h != b.h || a.w == 0) return 1.0;
  long off = 0, all = 0;
  for (int y = static_cast<int>(y0 * a.h); y < static_cast<int>(y1 * a.h); ++y)
    for (int x = 0; x < a.w; ++x, ++all)
      if (Distance(a.At(x, y), b.At(x, y)) > tolerance) ++off;
  return all ? static_cast<double>(off) / static_cast<double>(all) : 0.0;
}

TEST_F(ScreenshotTest, OpenGlEsDrawsTheFixedSceneAsDesktopGlDoes) {
  Picture gl = Fixture("gl", "--gl gl");
  Picture es = Fixture("es", "--gl es");
  ASSERT_EQ(es.w, 540);
  ASSERT_EQ(es.h, 960);
  EXPECT_NE(Log("es.txt").find("renderer: OpenGL ES 3."), std::string::npos) << Log("es.txt");
  EXPECT_EQ(Log("gl.txt").find("renderer: OpenGL ES"), std::string::npos) << Log("gl.txt");
  EXPECT_EQ(Log("es.txt").find("warning"), std::string::npos) << Log("es.txt");
  // One shader source in two dialects: the same pixels but for rounding.
  EXPECT_LT(Differing(gl, es, 6), 0.002);
  EXPECT_GT(es.Histogram(0, 0, 1, 1).size(), 60u) << "blank picture";
}

TEST_F(ScreenshotTest, OpenGlEsMissingFallsBackToDesktopGlWithOneWarning) {
  // Mesa offering ES 2.0 only stands in for a driver without ES 3.0.
  Picture p = Fixture("fallback", "--gl es", "MESA_GLES_VERSION_OVERRIDE=2.0");
  std::string log = Log("fallback.txt");
  size_t at = log.find("no OpenGL ES 3.0 context");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("no OpenGL ES 3.0 context", at + 1), std::string::npos) << log;
  EXPECT_NE(log.find("drawing with OpenGL 3.3 instead"), std::string::npos) << log;
  EXPECT_EQ(log.find("renderer: OpenGL ES"), std::string::npos) << log;
  EXPECT_EQ(p.w, 540);
}

TEST_F(ScreenshotTest, ScaledSceneKeepsTheUiAtFullResolution) {
  Picture full = Fixture("full", "--render-scale 1");
  Picture half = Fixture("half", "--render-scale 0.5");
  ASSERT_EQ(half.w, 540);
  ASSERT_EQ(half.h, 960);
  EXPECT_NE(Log("half.txt").find("scene 270x480 (scale 0.50)"), std::string::npos) << Log("half.txt");
  EXPECT_NE(Log("full.txt").find("scene 540x960 (scale 1.00)"), std::string::npos) << Log("full.txt");
  // The UI bar and its title at the top are drawn at full size over the
  // sky: the same pixels whatever the scene's scale.
  EXPECT_LT(Differing(full, half, 24, 0.0f, 0.1f), 0.01);
  // The scene is the same picture, softer at its edges.
  EXPECT_LT(Differing(full, half, 60, 0.1f, 1.0f), 0.08);
  EXPECT_GT(Differing(full, half, 0, 0.1f, 1.0f), 0.001) << "the scene was not drawn at half size";
}

// Linked programs are kept in the data folder. Taken from there, they draw
// the very pixels that compiled ones do; a kept file that is torn, empty,
// garbage or altered is compiled again and replaced, never fatal.
TEST_F(ScreenshotTest, ProgramsKeptFromAnEarlierRunDrawTheSamePicture) {
  Picture compiled = Fixture("compiled", "");
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir_ / "data/programs", ec)) files.push_back(e.path());
  if (files.empty()) GTEST_SKIP() << "the driver keeps no program binaries\n" << Log("compiled.txt");
  std::sort(files.begin(), files.end());
  const std::string all = std::to_string(files.size());
  EXPECT_NE(Log("compiled.txt").find("programs: 0 from the cache, " + all + " compiled"), std::string::npos)
      << Log("compiled.txt");

  Picture kept = Fixture("kept", "");
  EXPECT_NE(Log("kept.txt").find("programs: " + all + " from the cache, 0 compiled"), std::string::npos)
      << Log("kept.txt");
  EXPECT_TRUE(kept.px == compiled.px) << "a kept program drew differently";

  // Spoil every file, each in one of four ways.
  for (size_t i = 0; i < files.size(); ++i) {
    std::string bytes = ReadAll(files[i]);
    switch (i % 4) {
      case 0: bytes.resize(bytes.size() / 2); break;                   // torn
      case 1: bytes.clear(); break;                                    // empty
      case 2: bytes.assign(bytes.size(), '\x5a'); break;               // garbage
      default: bytes[bytes.size() - 1 - bytes.size() / 3] ^= 0x40; break;  // one byte of its payload
    }
    std::ofstream(files[i], std::ios::binary | std::ios::trunc) << bytes;
  }
  Picture spoiled = Fixture("spoiled", "");
  EXPECT_NE(Log("spoiled.txt").find("programs: 0 from the cache, " + all + " compiled"), std::string::npos)
      << Log("spoiled.txt");
  EXPECT_TRUE(spoiled.px == compiled.px) << "a spoiled cache changed the picture";

  Picture again = Fixture("again", "");
  EXPECT_NE(Log("again.txt").find("programs: " + all + " from the cache, 0 compiled"), std::string::npos)
      << "the spoiled files were not replaced\n" << Log("again.txt");
  EXPECT_TRUE(again.px == compiled.px);
}

TEST(DesktopNoDisplay, SaysSoInOneLineAndFails) {
  // No display at all, and a display nobody serves (SDL would otherwise fall
  // back to an invisible off-screen window and play to nobody).
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9999", "DISPLAY=:9999"},
  };
  for (const auto& [env, reason] : cases) {
    SCOPED_TRACE(env);
    fs::path out = fs::temp_directory_path() / ("tovrin_nodisplay_" + std::to_string(getpid()) + ".txt");
    // SDL's D-Bus connection outlives a failed start; see Play() on leaks.
    std::string cmd = env + " ASAN_OPTIONS=detect_leaks=0 " + Quote(TOVRIN_BINARY) + " play --data-dir " +
                      Quote((fs::temp_directory_path() / "tovrin_nodisplay_data").string()) + " > " +
                      Quote(out.string()) + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::string text = ReadAll(out);
    fs::remove(out);
    ASSERT_TRUE(WIFEXITED(rc)) << "crashed: " << text;
    EXPECT_NE(WEXITSTATUS(rc), 0);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.rfind("tovrin: no display available (", 0), 0u) << text;
    EXPECT_NE(text.find(reason), std::string::npos) << text;
    EXPECT_NE(text.find("try `tovrin run --headless`"), std::string::npos) << text;
  }
}

}  // namespace
