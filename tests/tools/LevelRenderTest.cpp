// `tovrin level render`: top-down maps drawn with cairo, checked by pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/road/RoadTestEnv.h"

#ifdef TOVRIN_HAS_CAIRO
#include <cairo.h>
#endif

using namespace tovrin;

namespace {
// Runs the binary against the game's resources, with stdout into out and stderr into a file that
// is read once pclose has waited for the process. Returns the exit status, or -1 when there was
// none to read. The stderr file lies in a folder of its own, apart from the folders the tests
// inspect.
int Tovrin(const std::string& args, std::string& out, std::string* err = nullptr) {
  roadtest::TempDir tmp("rendercmd");
  std::string cmd = std::string(TOVRIN_BINARY) + " " + args + " --resources " + roadtest::GameResources() + " 2>" +
                    tmp.str() + "/err";
  FILE* p = popen(cmd.c_str(), "r");
  out.clear();
  char buf[4096];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  int rc = p ? pclose(p) : -1;
  if (err) *err = tmp.Read("err");
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

#ifdef TOVRIN_HAS_CAIRO
// A PNG read back, with the colour at a pixel as 0xRRGGBB.
struct Image {
  cairo_surface_t* s = nullptr;
  // On failure cairo returns a surface in an error state and not null, so ok() asks for the
  // status, and the destructor can destroy the surface either way.
  explicit Image(const std::string& path) : s(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Image() { cairo_surface_destroy(s); }
  bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(s); }
  int height() const { return cairo_image_surface_get_height(s); }
  unsigned At(int x, int y) const {
    // Outside the image the result has its top byte set, which no 0xRRGGBB value has, so a probe
    // over the edge matches no colour.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0xFFFFFFFF;
    // Rows are a stride apart, which may be more than four bytes times the width.
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    // Cairo keeps a pixel as a native 32-bit value with alpha in the top byte; the mask drops it.
    return v & 0xFFFFFF;
  }
  // Whether any pixel within r of (x, y) has one of the colours.
  bool Near(double x, double y, int r, std::initializer_list<unsigned> colours) const {
    // The area is a square: r 0 looks at the one rounded pixel, r 4 at 9 by 9 pixels.
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        unsigned c = At(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy);
        for (unsigned want : colours)
          if (c == want) return true;
      }
    return false;
  }
  int Count(unsigned colour) const {
    int n = 0;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) n += At(x, y) == colour;
    return n;
  }
};

// Matched exactly, so pixels blended at the edge of a shape do not count as either colour.
constexpr unsigned kPaper = 0xF4F1EA, kRoad = 0x9AA5B1, kFinish = 0x8E44AD, kStair = 0xC39BD3, kDeath = 0xC0392B;
#endif
}  // namespace

#ifdef TOVRIN_HAS_CAIRO
TEST(LevelRender, TheMapPutsTheRoadAndTheFinishWhereTheLevelHasThem) {
  roadtest::TempDir dir("render12");
  const std::string png = dir.str() + "/level12.png";
  std::string out;
  ASSERT_EQ(Tovrin("level render 12 --png " + png + " --size 900x1200", out), 0) << out;
  double scale = 0, ox = 0, oy = 0;
  auto at = out.find("(900x1200, ");
  ASSERT_NE(at, std::string::npos) << out;
  // The tool prints its scale and the pixel of the world's origin; all three numbers must be read
  // before a world position can be turned into a pixel.
  ASSERT_EQ(std::sscanf(out.c_str() + at, "(900x1200, %lf px a unit, world (0, 0) at pixel (%lf, %lf))", &scale, &ox,
                        &oy),
            3)
      << out;
  // World z grows up the map while pixel rows grow downwards, hence the minus. With a scale of 10
  // and the origin at (450, 1100), the point (2, 4) falls on (470, 1060).
  auto px = [&](double x, double z) { return std::pair<double, double>(ox + scale * x, oy - scale * z); };

  Image img(png);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img.width(), 900);
  EXPECT_EQ(img.height(), 1200);
  // The road starts at the origin heading along +z, 8 units wide: road
  // colour beside the centre line, paper well off to the side.
  for (double z : {4.0, 10.0, 16.0}) {
    auto [x, y] = px(2.0, z);
    EXPECT_TRUE(img.Near(x, y, 1, {kRoad})) << "road at z " << z;
    // The road's edge is at x -4, so this point is 8 units clear of it.
    auto [fx, fy] = px(-12.0, z);
    EXPECT_TRUE(img.Near(fx, fy, 0, {kPaper})) << "paper beside the road at z " << z;
  }
  // The finish stands where the built level has it.
  ASSERT_EQ(Tovrin("level show 12 --json", out), 0);
  auto j = nlohmann::json::parse(out);
  ASSERT_TRUE(j.contains("finish"));
  // Elements 0 and 2 are x and z; the map is seen from above, so the height between them is not
  // needed.
  auto [fx, fy] = px(j["finish"][0].get<double>(), j["finish"][2].get<double>());
  EXPECT_TRUE(img.Near(fx, fy, 4, {kFinish, kStair})) << "finish at " << fx << ", " << fy;
  EXPECT_FALSE(img.Near(px(0, 0).first, px(0, 0).second, 6, {kFinish, kStair})) << "no finish at the start";
  EXPECT_GT(img.Count(kRoad), 5000);
}

TEST(LevelRender, ContactSheetsHoldEveryLevelOfTheRange) {
  roadtest::TempDir dir("rendersheet");
  std::string out;
  ASSERT_EQ(Tovrin("level render --from 11 --to 13 --size 300x420 --dir " + dir.str() + "/maps", out), 0) << out;
  Image img(dir.str() + "/maps/sheet_11-13.png");
  ASSERT_TRUE(img.ok()) << out;
  // Three cells of 300 pixels side by side make 900. The height is only required to exceed one
  // cell's 420.
  EXPECT_EQ(img.width(), 900);
  EXPECT_GT(img.height(), 420);
  for (int cell = 0; cell < 3; ++cell) {
    int road = 0;
    // Each cell is checked as a full-height strip, columns 0 to 299, 300 to 599 and 600 to 899, so
    // an empty cell cannot hide behind its neighbours.
    for (int y = 0; y < img.height(); ++y)
      for (int x = cell * 300; x < (cell + 1) * 300; ++x) road += img.At(x, y) == kRoad;
    EXPECT_GT(road, 100) << "cell " << cell;
  }
}

TEST(LevelRender, ProveDrawsWhereTheRiderDied) {
  roadtest::TempDir res("render_res");
  res.MirrorGame({"Item/Tovrin/Level_1.txt"});
  res.Put("Item/Tovrin/Level_1.txt",
          "ItemGroup_010 30\nItemGroup_011 30\nItemGroup_018 30\nItemGroup_022 30\nItemGroup_023 30\n");
  roadtest::TempDir dir("render_prove");
  // The command is built here because the helper would add the game's resources, and this run
  // needs the altered ones.
  std::string cmd = std::string(TOVRIN_BINARY) + " level prove --to 2 --jobs 1 --png-dir " + dir.str() +
                    "/lost --resources " + res.str() + " > /dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  // Status 1 says that a level was lost, which is what makes the tool draw a map.
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  Image lost(dir.str() + "/lost/level_1.png");
  ASSERT_TRUE(lost.ok());
  EXPECT_GT(lost.Count(kDeath), 20);
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/lost/level_2.png"));  // won: no map
}
#endif

TEST(LevelRender, BadArgumentsGetOneLineAndExitTwo) {
  roadtest::TempDir dir("renderbad");
  struct Case {
    std::string args;
  } cases[] = {
      {"level render 12 --png " + dir.str() + "/a.png --size 10x10"},
      {"level render 12 --png " + dir.str() + "/a.png --size 900"},
      {"level render 12 --png " + dir.str() + "/a.png --size 90000x900"},
      {"level render 0 --png " + dir.str() + "/a.png"},
      {"level render 12x --png " + dir.str() + "/a.png"},
      {"level render 12 --png " + dir.str() + "/missing/a.png"},
      {"level render 12 --png /proc/tovrin_map.png"},
      {"level render 12 --png " + dir.str()},
      {"level render 12"},
      {"level render --from 3 --to 2 --dir " + dir.str()},
      {"level render --from 3 --to 4"},
      {"level render 12 --from 3 --png " + dir.str() + "/a.png"},
      {"level prove --to 2 --png-dir /proc/tovrin_maps"},
  };
  for (auto& c : cases) {
    std::string out, err;
    EXPECT_EQ(Tovrin(c.args, out, &err), 2) << c.args << "\n" << out << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << "\n" << err;
  }
  // Every refusal has to come before anything is created in the folder, including for the cases
  // whose path there is valid.
  EXPECT_TRUE(std::filesystem::is_empty(dir.root)) << "nothing half-written";
}
