// `tovrin level render`: a level's map, or a contact sheet of many.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "engine/core/Log.h"
#include "frontend/tools/maps/LevelMap.h"
#include "frontend/tools/LevelTools.h"
#include "frontend/tools/OutputFolder.h"

namespace tovrin {
namespace {

// Together these cap a sheet at 48 maps. A shorter range gets a smaller sheet, since columns and
// rows are worked out again from the count.
constexpr int kSheetColumns = 8, kSheetRows = 6;

// Gives a reader enough to turn a pixel back into a world spot: with scale 2 and origin (600,
// 1500), pixel (640, 1300) is x = 40 / 2 = 20 and z = 200 / 2 = 100.
std::string Where(const LevelMap::Placement& p) {
  char b[160];
  std::snprintf(b, sizeof b, "%.3f px a unit, world (0, 0) at pixel (%.2f, %.2f)", p.scale, p.originX, p.originY);
  return b;
}

}  // namespace

namespace {
int Render(const LevelToolOptions& opt, std::ostream& out, std::ostream& err);
}

// The surfaces and contexts are locals of Render, so they are gone by the time it returns and the
// font caches may be released, after a refusal as well as after a drawing.
int LevelRender(const LevelToolOptions& opt, std::ostream& out, std::ostream& err) {
  int code = Render(opt, out, err);
  LevelMap::ReleaseFonts();
  return code;
}

namespace {
// Returns 2 when the request itself is refused, before any drawing, 1 when drawing or writing
// fails, and 0 on success.
int Render(const LevelToolOptions& opt, std::ostream& out, std::ostream& err) {
  const bool sheet = opt.level <= 0;
  LevelMap::Options mo;
  mo.width = sheet ? 400 : 1200;
  mo.height = sheet ? 560 : 1600;
  // On a sheet the size is that of one cell, not of the whole image.
  if (!opt.size.empty() && !LevelMap::ParseSize(opt.size, mo.width, mo.height)) {
    err << "level render: --size: expected WxH with each side from " << LevelMap::kMinSide << " to "
        << LevelMap::kMaxSide << ", got \"" << opt.size << "\"\n";
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(opt.session.resources, ec)) {
    err << "level render: no resource folder at " << opt.session.resources << "\n";
    return 2;
  }
  if (sheet) {
    if (opt.from < 1 || opt.to < opt.from) {
      err << "level render: expected 1 <= --from <= --to, got " << opt.from << " and " << opt.to << "\n";
      return 2;
    }
    if (opt.dir.empty()) {
      err << "level render: a range needs --dir DIR for its contact sheets\n";
      return 2;
    }
  } else if (opt.png.empty()) {
    err << "level render: say where the map goes with --png FILE\n";
    return 2;
  }
  // A bare file name such as "map.png" has an empty parent path, which stands for the current
  // folder.
  std::string folder = sheet ? opt.dir : std::filesystem::path(opt.png).parent_path().string();
  if (folder.empty()) folder = ".";
  std::string why;
  if (!OutputFolder::Writable(folder, sheet, why)) {
    err << "level render: " << (sheet ? opt.dir : opt.png) << ": " << why << "\n";
    return 2;
  }
  if (!sheet && std::filesystem::is_directory(opt.png, ec)) {
    err << "level render: " << opt.png << ": is a folder; give a file name\n";
    return 2;
  }
  eng::log::Level lvl = eng::log::Level::Warning;
  // A setting of "info" is raised to "warning", and a name that does not parse falls back to it
  // too.
  if (!eng::log::ParseLevel(opt.session.logLevel == "info" ? "warning" : opt.session.logLevel, lvl))
    lvl = eng::log::Level::Warning;
  eng::log::SetLevel(lvl);

  if (!sheet) {
    LevelMap::Placement placed;
    std::string error;
    if (!LevelMap::RenderLevel(opt.session.resources, opt.level, opt.png, mo, placed, error)) {
      err << "level render: " << error << "\n";
      return 1;
    }
    out << "level " << opt.level << ": wrote " << opt.png << " (" << mo.width << "x" << mo.height << ", "
        << Where(placed) << ")\n";
    return 0;
  }

  // Contact sheets: up to 8 x 6 maps each, under one legend.
  const long long perSheet = kSheetColumns * kSheetRows;
  // Levels 1 to 100 give sheets 1-48, 49-96 and 97-100. The counter is long long so that adding 48
  // near the top of the int range cannot overflow.
  for (long long first = opt.from; first <= opt.to; first += perSheet) {
    const long long last = std::min<long long>(opt.to, first + perSheet - 1);
    const int count = static_cast<int>(last - first + 1);
    // Rows round up: 10 maps take 8 columns and (10 + 7) / 8 = 2 rows, while 4 maps take 4 columns
    // and one row.
    const int cols = std::min(kSheetColumns, count), rows = (count + cols - 1) / cols;
    const double font = std::clamp(mo.width / 22.0, 10.0, 22.0);
    // The legend's height first, on a scratch surface.
    double band = 0;
    {
      std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> s(
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8), cairo_surface_destroy);
      std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(s.get()), cairo_destroy);
      // Measured at the same width and font as the real legend below, so the heights agree; the
      // extra 2 * font is the margin above and under it.
      band = LevelMap::DrawLegend(cr.get(), 0, 0, cols * mo.width - 2 * font, font, false) + 2 * font;
    }
    // The cast drops the fraction of band while the cells are placed with it. The last row still
    // fits because each map stops one pixel short of its cell.
    const int W = cols * mo.width, H = rows * mo.height + static_cast<int>(band);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H), cairo_surface_destroy);
    // Cairo returns an error surface rather than null, so the status has to be asked. Eight
    // columns of 8192 pixels, for one, are wider than an image surface may be.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      err << "level render: cannot make a " << W << "x" << H << " image; try a smaller --size\n";
      return 1;
    }
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    LevelMap::DrawLegend(cr.get(), font, font, W - 2 * font, font, false);
    LevelMap::Options cell = mo;
    cell.legend = false;
    for (int k = 0; k < count; ++k) {
      // With 8 columns of 400x560, map k = 10 lands in column 2, row 1: x = 800, y = band + 560.
      // The inset below leaves a two-pixel white gap between neighbours.
      const double x = (k % cols) * mo.width, y = band + (k / cols) * mo.height;
      LevelMap::DrawLevel(opt.session.resources, static_cast<int>(first + k), cr.get(), x + 1, y + 1, mo.width - 2,
                          mo.height - 2, cell);
    }
    const std::string name = "sheet_" + std::to_string(first) + "-" + std::to_string(last) + ".png";
    const std::string path = (std::filesystem::path(opt.dir) / name).string();
    std::string error;
    // A failure ends the run here, but the sheets already written stay.
    if (!LevelMap::WritePng(surface.get(), path, error)) {
      err << "level render: " << error << "\n";
      return 1;
    }
    out << "levels " << first << " to " << last << ": wrote " << path << " (" << W << "x" << H << ")\n";
  }
  return 0;
}

}  // namespace


}  // namespace tovrin
