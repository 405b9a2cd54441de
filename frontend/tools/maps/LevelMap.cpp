/*
 * Draws a built level as a top-down map with cairo and saves it as a PNG. The visible meshes of
 * the current world are flattened to triangles in world units, sorted into kinds by tag and
 * component, scaled to fit the given box and painted kind by kind, with distances and marks on
 * top. Drawing reads the global world and road controller, so it has to happen while the level's
 * world is alive. DrawLevel arranges that by resetting the shared state, building the level,
 * drawing it and tearing it down; RenderLevel wraps this in an image and a file.
 */
#include "frontend/tools/maps/LevelMap.h"

#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/Input.h"
#include "engine/core/Mesh.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/spline/SplineMesh.h"
#include "frontend/tools/LevelChecker.h"
#include "game/app/Singleton.h"
#include "game/road/CheckPointProxy.h"
#include "game/road/FinalProxy.h"
#include "game/road/RoadCtrl.h"
#include "game/road/RoadProxy.h"

namespace tovrin {
namespace {

struct Rgb {
  double r, g, b;
};
// Splits 0xRRGGBB into channels from 0 to 1: 0xF5C518 gives 245, 197 and 24 over 255, about 0.96,
// 0.77 and 0.09.
constexpr Rgb Hex(unsigned v) {
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// The map's colours; the legend shows each.
constexpr Rgb kPaper = Hex(0xF4F1EA), kInk = Hex(0x1B2631), kRoad = Hex(0x9AA5B1), kRoadEdge = Hex(0x2E3A48),
              kCentre = Hex(0xFFFFFF), kRail = Hex(0xE67E22), kPad = Hex(0x27AE60), kWall = Hex(0x8B4513),
              kBlock = Hex(0x34495E), kSaw = Hex(0xE01E37), kCoin = Hex(0xF5C518), kCheck = Hex(0x2E86DE),
              kFinish = Hex(0x8E44AD), kStair = Hex(0xC39BD3), kDeath = Hex(0xC0392B);

enum class Kind { None, Road, Rail, Pad, Wall, Block, Saw, Coin, CheckPoint, Finish, Stair };

Rgb ColourOf(Kind k) {
  switch (k) {
    case Kind::Road: return kRoad;
    case Kind::Rail: return kRail;
    case Kind::Pad: return kPad;
    case Kind::Wall: return kWall;
    case Kind::Block: return kBlock;
    case Kind::Saw: return kSaw;
    case Kind::Coin: return kCoin;
    case Kind::CheckPoint: return kCheck;
    case Kind::Finish: return kFinish;
    case Kind::Stair: return kStair;
    case Kind::None: break;
  }
  return kInk;
}

void Set(cairo_t* cr, const Rgb& c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// What a drawn object is, from the nearest tag up its chain and the markers
// it belongs to.
Kind Classify(eng::GameObject& go) {
  // The first tag met going up wins, but the climb goes on past it, because a check point or
  // finish further up overrides the tag.
  std::string tag;
  eng::GameObject* tagged = nullptr;
  for (eng::Transform* t = &go.transform(); t; t = t->parent()) {
    eng::GameObject& g = t->gameObject();
    if (tag.empty() && !g.CompareTag("Untagged") && !g.tag().empty()) {
      tag = g.tag();
      tagged = &g;
    }
    if (g.GetComponent<CheckPointProxy>()) return Kind::CheckPoint;
    if (g.GetComponent<FinalProxy>()) {
      // Coins on the finish stay coins, so they are painted after it and not lost in its colour.
      if (tag == "Coin") return Kind::Coin;
      // The finish's direct children: the floor, then stair_01, stair_02, ...
      eng::Transform* part = &go.transform();
      while (part->parent() && part->parent() != t) part = part->parent();
      const std::string& name = part->gameObject().name();
      if (name.rfind("stair_", 0) == 0) {
        // Skips the six characters of the prefix: stair_01 gives 1, odd, a Stair; stair_02 gives 2
        // and takes the finish's colour, so neighbouring steps stand apart.
        int n = std::atoi(name.c_str() + 6);
        return n % 2 ? Kind::Stair : Kind::Finish;
      }
      return Kind::Finish;
    }
  }
  // Reached only when no marker was found on the way to the root, so the tag alone decides.
  if (tag == "Coin") return Kind::Coin;
  if (tag == "Add") return Kind::Pad;
  if (tag == "Obstacle") return Kind::Block;
  if (tag == "Obstacle2") return Kind::Wall;
  if (tag == "Saw") return Kind::Saw;
  if (tag == "Road") {
    // The width is read from the tagged object first, since the drawn object may be an untagged
    // child of it; without any spline mesh the answer is Road.
    const eng::SplineMesh* m = tagged ? tagged->GetComponent<eng::SplineMesh>() : nullptr;
    if (!m) m = go.GetComponent<eng::SplineMesh>();
    // Rails are narrow strips; the road and its decks are 8 wide.
    return m && m->width() < 2.0f && m->shape().empty() ? Kind::Rail : Kind::Road;
  }
  return Kind::None;
}

struct Shape {
  Kind kind;
  std::vector<glm::dvec2> tris;  // three points a triangle, top-down (x, z), counter-clockwise
};

// Keeps the triangles in world units, since the scale is known only once the bounds of all shapes
// are. Hidden renderers, empty meshes and objects of no known kind are left out, so they do not
// stretch the map either.
std::vector<Shape> Collect() {
  std::vector<Shape> out;
  eng::World& world = eng::World::Get();
  for (eng::MeshRenderer* r : world.FindObjectsOfType<eng::MeshRenderer>()) {
    if (!r->isVisible()) continue;
    eng::GameObject& go = r->gameObject();
    auto* f = go.GetComponent<eng::MeshFilter>();
    if (!f || !f->mesh() || f->mesh()->empty()) continue;
    Kind k = Classify(go);
    if (k == Kind::None) continue;
    const eng::Mesh& m = *f->mesh();
    const eng::Mat4 M = go.transform().localToWorldMatrix();
    Shape s{k, {}};
    s.tris.reserve(m.indices.size());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      glm::dvec2 p[3];
      bool ok = true;
      for (int c = 0; c < 3; ++c) {
        uint32_t idx = m.indices[i + c];
        // An index past the vertex list costs only its own triangle; the rest of the mesh is still
        // drawn.
        if (idx >= m.positions.size()) {
          ok = false;
          break;
        }
        eng::Vec4 w = M * eng::Vec4(m.positions[idx], 1.0f);
        p[c] = {w.x, w.z};
      }
      if (!ok) continue;
      // Twice the signed area, with z as the second axis. The points (0,0), (0,1), (1,0) give -1,
      // so the last two are swapped below and the area becomes +1.
      double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
      // Seen edge-on from above: nothing to fill, but a saw's blade (upright)
      // is all edges; those are stroked.
      if (std::abs(area) < 1e-9 && k != Kind::Saw) continue;
      if (area < 0) std::swap(p[1], p[2]);  // one winding, so that overlaps add up under the nonzero rule
      s.tris.insert(s.tris.end(), {p[0], p[1], p[2]});
    }
    if (!s.tris.empty()) out.push_back(std::move(s));
  }
  return out;
}

// Borrows the controller and the spline list of the current world, so it must not be kept after
// that world is gone.
struct Road {
  RoadCtrl* ctrl = nullptr;
  const SplineList* list = nullptr;
  float length = 0;
  // Must hold before At is called, which uses both pointers and divides by the length.
  bool ok() const { return ctrl && list && length > 0; }
  // Turns a distance into the fraction the controller takes: 50 on a road of 200 becomes 0.25.
  PointData At(float d) const { return ctrl->GetSplineListPoint(*list, d / length, length); }
};

// With no controller or no road the result is simply not ok(), and Draw then leaves out the centre
// line, the ticks and the marks.
Road FindRoad() {
  Road r;
  r.ctrl = RoadCtrl::Instance();
  if (!r.ctrl) return r;
  if (RoadProxy* p = r.ctrl->GetRoad(GameType::Tovrin)) {
    r.list = &p->roadList;
    r.length = RoadCtrl::GetTotalLength(p->roadList);
  }
  return r;
}

glm::dvec2 Flat(const eng::Vec3& v) { return {v.x, v.z}; }
glm::dvec2 Across(const eng::Vec3& dir) {
  // Height is dropped before normalising, so a slope does not shorten the result. A direction with
  // no flat part would divide by zero and gets (1, 0) instead; straight up the page, (0, 1), also
  // gives (1, 0).
  glm::dvec2 d(dir.x, dir.z);
  double n = std::hypot(d.x, d.y);
  if (n < 1e-9) return {1, 0};
  d /= n;
  return {d.y, -d.x};  // to the rider's right, seen from above with z up the page
}

void Text(cairo_t* cr, double x, double y, const std::string& s) {
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.c_str());
}

double TextWidth(cairo_t* cr, const std::string& s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // The advance, not the inked width, so text placed after it does not touch. It depends on the
  // font set on cr at that moment, so choose face and size first.
  return e.x_advance;
}

void Cross(cairo_t* cr, double x, double y, double r) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The first pass lays a paper-coloured cross twice as wide under the red one, 9 against 4.5
  // pixels for r = 10, which leaves a pale rim that shows on any colour.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      Set(cr, kPaper);
      cairo_set_line_width(cr, r * 0.9);
    } else {
      Set(cr, kDeath);
      cairo_set_line_width(cr, r * 0.45);
    }
    cairo_move_to(cr, x - r, y - r);
    cairo_line_to(cr, x + r, y + r);
    cairo_move_to(cr, x + r, y - r);
    cairo_line_to(cr, x - r, y + r);
    cairo_stroke(cr);
  }
}

// One legend swatch, in a box of size s at (x, y) (top left).
void Swatch(cairo_t* cr, int which, double x, double y, double s) {
  // The number is an index into kLegend, so a change to that list's order has to be made here too.
  switch (which) {
    case 0:  // road
      Set(cr, kRoadEdge);
      cairo_rectangle(cr, x, y, s, s);
      cairo_fill(cr);
      Set(cr, kRoad);
      cairo_rectangle(cr, x + 1.5, y + 1.5, s - 3, s - 3);
      cairo_fill(cr);
      break;
    case 1: {  // centre line
      Set(cr, kRoad);
      cairo_rectangle(cr, x, y, s, s);
      cairo_fill(cr);
      Set(cr, kCentre);
      cairo_set_line_width(cr, std::max(1.0, s / 8));
      double dash = s / 4;
      cairo_set_dash(cr, &dash, 1, 0);
      cairo_move_to(cr, x, y + s / 2);
      cairo_line_to(cr, x + s, y + s / 2);
      cairo_stroke(cr);
      // The dash belongs to the context, so it is switched off or the next stroked swatch would be
      // dashed.
      cairo_set_dash(cr, nullptr, 0, 0);
      break;
    }
    case 10: {  // tick
      Set(cr, kInk);
      cairo_set_line_width(cr, std::max(1.0, s / 8));
      cairo_move_to(cr, x + s / 2, y);
      cairo_line_to(cr, x + s / 2, y + s);
      cairo_stroke(cr);
      break;
    }
    case 11:  // where the rider died
      Cross(cr, x + s / 2, y + s / 2, s * 0.4);
      break;
    case 9:  // finish and stairs
      for (int k = 0; k < 4; ++k) {
        Set(cr, k % 2 ? kStair : kFinish);
        cairo_rectangle(cr, x, y + k * s / 4, s, s / 4);
        cairo_fill(cr);
      }
      break;
    default: {
      // Indexed by the legend number for entries 2 to 8; the first two only fill the places of
      // road and centre line, which have cases of their own.
      static const Rgb plain[] = {kRoad, kRoad, kRail, kPad, kWall, kBlock, kSaw, kCoin, kCheck};
      Set(cr, plain[which]);
      if (which == 7) {
        cairo_arc(cr, x + s / 2, y + s / 2, s * 0.4, 0, 2 * M_PI);
      } else {
        cairo_rectangle(cr, x, y, s, s);
      }
      cairo_fill(cr);
    }
  }
}

// The last entry is the one dropped when there are no marks, so it has to stay last.
const char* const kLegend[] = {"road",  "centre line", "rail",        "growth pad",        "wall",
                               "block", "saw",         "coin",        "check point",       "finish and stairs",
                               "every 50 units",       "where the rider died"};

}  // namespace

// Lays the entries from left to right, wrapping at width w, and returns the height used so that
// the caller can go on below: at font size 10 a row is 16, and two rows return 32.
double LevelMap::DrawLegend(cairo_t* cr, double x, double y, double w, double fontSize, bool withMarks) {
  cairo_save(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, fontSize);
  const double sw = fontSize, gap = fontSize * 0.4, pad = fontSize * 1.2, row = fontSize * 1.6;
  double cx = x, cy = y;
  const int n = withMarks ? 12 : 11;
  for (int i = 0; i < n; ++i) {
    double need = sw + gap + TextWidth(cr, kLegend[i]);
    // The test for cx > x keeps an entry wider than w on the row it starts, instead of leaving an
    // empty row above it.
    if (cx > x && cx + need > x + w) {
      cx = x;
      cy += row;
    }
    Swatch(cr, i, cx, cy, sw);
    Set(cr, kInk);
    Text(cr, cx + sw + gap, cy + sw * 0.85, kLegend[i]);
    cx += need + pad;
  }
  cairo_restore(cr);
  return cy + row - y;
}

// Needs the level of r to be the one standing in the current world, since only the title comes
// from r. The returned placement turns world units into pixels: x is originX + scale * x, y is
// originY - scale * z.
LevelMap::Placement LevelMap::Draw(cairo_t* cr, double x, double y, double w, double h, const LevelReport& r,
                                   const Options& opt) {
  Placement pl;
  cairo_save(cr);
  // The clip keeps everything inside the box, so the paint below covers this map alone and not its
  // neighbours on a shared surface.
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  Set(cr, kPaper);
  cairo_paint(cr);

  // Text follows the shorter side within limits: 1100 pixels give 20, 300 would give about 5.5 and
  // is raised to 7.
  const double font = std::clamp(std::min(w, h) / 55.0, 7.0, 22.0);
  const double margin = font * 1.2;
  double top = y + margin;
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, font * 1.2);
  Set(cr, kInk);
  char title[200];
  std::snprintf(title, sizeof title, "level %d  (%s)  %.0f units, %d coins, %zu pieces", r.level,
                r.fromFiles ? "level files" : "generated", static_cast<double>(r.totalLength), r.coins,
                r.pieces.size());
  if (TextWidth(cr, title) > w - 2 * margin) std::snprintf(title, sizeof title, "level %d", r.level);
  Text(cr, x + margin, top + font, title);
  top += font * 1.9;
  if (opt.legend) top += DrawLegend(cr, x + margin, top, w - 2 * margin, font, !opt.marks.empty()) + font * 0.4;

  std::vector<Shape> shapes = Collect();
  Road road = FindRoad();
  // Starts inside out, so the first point replaces both corners.
  glm::dvec2 lo(std::numeric_limits<double>::max()), hi(std::numeric_limits<double>::lowest());
  for (auto& s : shapes)
    for (auto& p : s.tris) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  // Without shapes the corners would stay inside out; a single point, widened below to 12 by 12
  // units, keeps the scale finite.
  if (shapes.empty()) lo = hi = glm::dvec2(0);
  lo -= glm::dvec2(6);  // room for the tick labels
  hi += glm::dvec2(6);
  // A title and legend taller than the box would leave no height; at least one pixel keeps the
  // scale above zero.
  const double ax = x + margin, ay = top, aw = std::max(1.0, w - 2 * margin), ah = std::max(1.0, y + h - margin - top);
  // One scale for both axes, the tighter of the two, so shapes are not distorted: 100 by 200 units
  // in 1000 by 1000 pixels gives min(10, 5) = 5.
  const double s = std::min(aw / (hi.x - lo.x), ah / (hi.y - lo.y));
  pl.scale = s;
  pl.originX = ax + (aw - s * (hi.x - lo.x)) / 2 - s * lo.x;
  // Pixels count downwards and z upwards, hence the plus here and the minus in px. With scale 5, z
  // from 0 to 200 and ay = 0, the origin is 1000: z = 200 lands at the top, z = 0 at 1000.
  pl.originY = ay + (ah - s * (hi.y - lo.y)) / 2 + s * hi.y;
  auto px = [&](const glm::dvec2& p) { return glm::dvec2(pl.originX + s * p.x, pl.originY - s * p.y); };

  auto path = [&](const Shape& sh) {
    // All triangles go into one path, so a shape is filled in one go and its overlaps count once.
    cairo_new_path(cr);
    for (size_t i = 0; i + 2 < sh.tris.size(); i += 3) {
      glm::dvec2 a = px(sh.tris[i]), b = px(sh.tris[i + 1]), c = px(sh.tris[i + 2]);
      cairo_move_to(cr, a.x, a.y);
      cairo_line_to(cr, b.x, b.y);
      cairo_line_to(cr, c.x, c.y);
      cairo_close_path(cr);
    }
  };
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double edge = std::clamp(s * 0.25, 0.5, 3.0);
  // The road's outline: every surface stroked wide, then filled over, leaves
  // the stroke only around the outside.
  for (Kind k : {Kind::Road, Kind::Finish, Kind::Stair})
    for (auto& sh : shapes)
      if (sh.kind == k) {
        path(sh);
        Set(cr, kRoadEdge);
        // Half of a stroke falls inside the shape and is painted over later, so the width is
        // doubled to leave edge pixels outside.
        cairo_set_line_width(cr, edge * 2);
        cairo_stroke(cr);
      }
  // A separate pass after all the strokes: filling each piece straight after its own stroke would
  // let the next piece's outline cut across the joint. Finish and stairs get their fill further
  // down.
  for (auto& sh : shapes)
    if (sh.kind == Kind::Road) {
      path(sh);
      Set(cr, kRoad);
      cairo_fill(cr);
    }

  // The centre line, along the curves the rider follows.
  if (road.ok() && s >= 1.0) {  // on a smaller map the line would hide the road
    cairo_new_path(cr);
    // Steps one unit at a time and clamps the last step, so the line ends exactly at the road's
    // end: a length of 2.5 gives 0, 1, 2, 2.5.
    for (float d = 0;; d = std::min(road.length, d + 1.0f)) {
      glm::dvec2 p = px(Flat(road.At(d).pos));
      if (d == 0) cairo_move_to(cr, p.x, p.y);
      else cairo_line_to(cr, p.x, p.y);
      if (d >= road.length) break;
    }
    Set(cr, kCentre);
    cairo_set_line_width(cr, std::max(1.0, s * 0.2));
    double dash[] = {std::max(2.0, s * 1.5), std::max(2.0, s * 1.0)};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }

  // Everything on the road, the finish over its outline, then the small things on top.
  for (Kind k : {Kind::Finish, Kind::Stair, Kind::Rail, Kind::Pad, Kind::Wall, Kind::Block, Kind::CheckPoint,
                 Kind::Coin, Kind::Saw})
    for (auto& sh : shapes)
      if (sh.kind == k) {
        path(sh);
        Set(cr, ColourOf(k));
        if (k == Kind::Saw || k == Kind::Coin || k == Kind::CheckPoint) {
          // Small or thin from above: a stroke keeps them visible at any scale.
          cairo_fill_preserve(cr);
          // An upright blade has no area from above, so this stroke is all that shows of it. At
          // scale 5 a saw gets 2 pixels, while a coin's 1.5 is cut to 1.2.
          cairo_set_line_width(cr, k == Kind::Saw ? std::clamp(s * 0.4, 1.0, 3.0) : std::clamp(s * 0.3, 0.4, 1.2));
          cairo_stroke(cr);
        } else {
          cairo_fill(cr);
        }
      }

  // A check point's line across the road.
  for (CheckPointProxy* c : eng::World::Get().FindObjectsOfType<CheckPointProxy>()) {
    const eng::Transform& t = c->transform();
    glm::dvec2 p = Flat(t.position()), across(t.right().x, t.right().z);
    // Reaches 4.3 units to either side of the marker's position, a little past the edges of a road
    // 8 wide.
    glm::dvec2 a = px(p - across * 4.3), b = px(p + across * 4.3);
    Set(cr, kCheck);
    cairo_set_line_width(cr, std::max(1.5, s * 0.3));
    double dash = std::max(2.0, s * 0.6);
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }

  // A tick across the road every 50 units, with its distance.
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, font * 0.9);
  // Neither the start nor the very end gets a tick: a road of 120 has them at 50 and 100, one of
  // 100 only at 50.
  if (road.ok())
    for (float d = kTickEvery; d < road.length; d += kTickEvery) {
      PointData pd = road.At(d);
      glm::dvec2 p = Flat(pd.pos), n = Across(pd.dir);
      glm::dvec2 a = px(p - n * 5.0), b = px(p + n * 5.0), t = px(p + n * 5.6);
      Set(cr, kInk);
      cairo_set_line_width(cr, std::max(1.0, s * 0.2));
      cairo_move_to(cr, a.x, a.y);
      cairo_line_to(cr, b.x, b.y);
      cairo_stroke(cr);
      // Comes after the stroke, so a small map keeps its ticks and loses only the numbers.
      if (s < 0.8) continue;  // too small a map to label every tick
      char label[16];
      std::snprintf(label, sizeof label, "%.0f", static_cast<double>(d));
      double tw = TextWidth(cr, label);
      // The label grows away from the road: it starts at t when the rider's right points right on
      // the page, and ends there when it points left.
      Text(cr, n.x >= 0 ? t.x : t.x - tw, t.y + font * 0.3, label);
    }

  // The marks asked for.
  if (road.ok())
    for (auto& m : opt.marks) {
      // A distance before the start or beyond the end is pinned to that end, so the mark still
      // appears.
      glm::dvec2 p = px(Flat(road.At(std::clamp(m.distance, 0.0f, road.length)).pos));
      Cross(cr, p.x, p.y, std::max(5.0, font * 0.7));
      if (!m.label.empty()) {
        // Set again because the tick labels left a smaller size on the context.
        cairo_set_font_size(cr, font);
        Set(cr, kDeath);
        Text(cr, p.x + font, p.y - font * 0.5, m.label);
      }
    }
  cairo_restore(cr);
  return pl;
}

void LevelMap::ReleaseFonts() {
  // Cairo's caches hold fontconfig objects, so they go before fontconfig itself is shut down. No
  // cairo surface, context or font may still be in use at this point.
  cairo_debug_reset_static_data();
  FcFini();
}

// Takes digits, one lower-case x and digits, such as 1080x1920; signs, spaces or a second x fail.
// On failure w and h keep their values, so a caller's defaults survive.
bool LevelMap::ParseSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  auto num = [](const std::string& t, int& v) {
    // Five digits at most, so stoi cannot overflow before the range is checked below.
    if (t.empty() || t.size() > 5) return false;
    for (char c : t)
      if (c < '0' || c > '9') return false;
    v = std::stoi(t);
    return true;
  };
  int pw = 0, ph = 0;
  if (!num(s.substr(0, x), pw) || !num(s.substr(x + 1), ph)) return false;
  if (pw < kMinSide || ph < kMinSide || pw > kMaxSide || ph > kMaxSide) return false;
  w = pw;
  h = ph;
  return true;
}

// Expects a cairo_surface_t behind the void pointer and leaves it to the caller to destroy. The
// image is written beside the target and renamed over it, so a failed write does not leave half a
// picture under the final name.
bool LevelMap::WritePng(void* surface, const std::string& path, std::string& error) {
  std::filesystem::path target(path);
  std::filesystem::path tmp = target;
  // Appends to the full name, map.png becoming map.png.part and the process id. Being in the same
  // folder keeps the rename on one file system, and the id keeps parallel processes off each
  // other's file.
  tmp += ".part" + std::to_string(::getpid());
  cairo_surface_t* sf = static_cast<cairo_surface_t*>(surface);
  cairo_surface_flush(sf);
  cairo_status_t st = cairo_surface_write_to_png(sf, tmp.c_str());
  std::error_code ec;
  if (st != CAIRO_STATUS_SUCCESS) {
    std::filesystem::remove(tmp, ec);
    error = "cannot write " + path + " (" + cairo_status_to_string(st) + ")";
    return false;
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    error = "cannot write " + path + " (" + ec.message() + ")";
    return false;
  }
  return true;
}

LevelMap::Placement LevelMap::DrawLevel(const std::string& resources, int lv, cairo_t* cr, double x, double y,
                                        double w, double h, const Options& opt, LevelReport* report) {
  Placement placed;
  // Singletons, preferences and input are global and may hold values from an earlier level, so
  // they are cleared before the new world is made.
  SingletonRegistry::ResetAll();
  eng::Prefs::Global().Reset();
  eng::Input::Reset();
  eng::Resources::SetRoot(resources);
  auto world = std::make_unique<eng::World>();
  {
    LevelChecker checker;
    LevelReport r = checker.Build(lv, false);
    placed = Draw(cr, x, y, w, h, r, opt);
    // Moved out only after drawing, which still reads the report; a null pointer means the caller
    // does not want it.
    if (report) *report = std::move(r);
  }
  // The checker's scope has closed by now, so it is destroyed while its world still exists. The
  // singletons are cleared once more afterwards, leaving none from this level for the next.
  world.reset();
  SingletonRegistry::ResetAll();
  return placed;
}

bool LevelMap::RenderLevel(const std::string& resources, int lv, const std::string& path, const Options& opt,
                           Placement& placed, std::string& error) {
  cairo_surface_t* raw = cairo_image_surface_create(CAIRO_FORMAT_RGB24, opt.width, opt.height);
  // Owned before the status check because cairo returns an error surface rather than null, and
  // that too goes through destroy.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(raw, cairo_surface_destroy);
  if (cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS) {
    error = "cannot make a " + std::to_string(opt.width) + "x" + std::to_string(opt.height) + " image";
    return false;
  }
  // Declared after the surface, so it is destroyed before it.
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(raw), cairo_destroy);
  placed = DrawLevel(resources, lv, cr.get(), 0, 0, opt.width, opt.height, opt);
  // The placement is already filled in here, so it is set even when the file cannot be written.
  return WritePng(raw, path, error);
}

}  // namespace tovrin
