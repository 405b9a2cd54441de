#pragma once
#include <string>
#include <vector>

#include "frontend/tools/LevelReport.h"

typedef struct _cairo cairo_t;

namespace tovrin {

class LevelChecker;

// A top-down map of a level as the game builds it, drawn with cairo: the
// road and its outline, the centre line, rails, growth pads, walls, blocks,
// saws, coins, check points, the finish with its stairs, a tick every 50
// units of road and a legend. World x runs to the right, world z up the page.
class LevelMap {
 public:
  // A spot on the road to point out (where a rider died, say).
  struct Mark {
    float distance = 0;  // road distance from the road's start
    std::string label;
  };
  struct Options {
    int width = 1200, height = 1600;
    std::vector<Mark> marks;
    bool legend = true;
  };
  // Where world points land: pixel x = originX + scale * x, pixel y = originY - scale * z.
  struct Placement {
    double scale = 1, originX = 0, originY = 0;
  };

  static constexpr float kTickEvery = 50.0f;
  static constexpr int kMinSide = 64, kMaxSide = 8192;

  // Draws the level last built by checker (r is its report) into the
  // rectangle (x, y, w, h) of cr.
  static Placement Draw(cairo_t* cr, double x, double y, double w, double h, const LevelReport& r,
                        const Options& opt);
  // The legend alone, in a band w wide from (x, y); returns its height.
  static double DrawLegend(cairo_t* cr, double x, double y, double w, double fontSize, bool withMarks);

  // Builds level lv in a world of its own and draws its map into the
  // rectangle (x, y, w, h) of cr.
  static Placement DrawLevel(const std::string& resources, int lv, cairo_t* cr, double x, double y, double w,
                             double h, const Options& opt, LevelReport* report = nullptr);
  // Builds level lv in a world of its own and writes its map as a PNG at
  // path (written beside it and renamed, so a failed write leaves nothing).
  static bool RenderLevel(const std::string& resources, int lv, const std::string& path, const Options& opt,
                          Placement& placed, std::string& error);
  // Writes a cairo image as PNG at path, all or nothing.
  static bool WritePng(void* surface, const std::string& path, std::string& error);
  // Lets go of the font caches cairo and fontconfig keep for the process;
  // call once every drawing is done (surfaces and contexts destroyed).
  static void ReleaseFonts();
  // "WxH" with both sides within kMinSide..kMaxSide.
  static bool ParseSize(const std::string& s, int& w, int& h);
};

}  // namespace tovrin
