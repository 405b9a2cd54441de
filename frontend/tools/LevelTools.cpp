/*
 * Implements the level commands that print or check built levels: show describes one level as text
 * or JSON, and check goes through a range and lists what is wrong. Both validate their arguments,
 * open a ToolWorld for the resource store, and let a LevelChecker build each level into a
 * LevelReport, which is then only formatted. The LevelChecker has to be created after the
 * ToolWorld and destroyed before it. Rendering is passed on to MapsModule where cairo is built in.
 */
#include "frontend/tools/LevelTools.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/SoundlessScope.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "frontend/tools/LevelChecker.h"
#include "frontend/tools/MapsModule.h"
#include "game/app/Singleton.h"

namespace tovrin {
namespace {

// The largest float has 39 digits before the point, so with a sign and the default two decimals
// the text fits in 48 bytes.
std::string Fixed(float v, int digits = 2) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*f", digits, static_cast<double>(v));
  return b;
}

// Widening to double before rounding gives short JSON numbers: 0.1f widens to 0.100000001...,
// which comes out as 0.1.
double Round(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

// A bare world for building roads: no scene, no saves, the game's resource store.
struct ToolWorld {
  // The constructor cannot return a result, so ok carries it. When the resource store does not
  // open, ok is false and world stays null, and callers must stop before building anything.
  std::unique_ptr<eng::World> world;
  bool ok = true;
  ToolWorld(const LevelToolOptions& opt, std::ostream& err) {
    eng::log::Level lvl = eng::log::Level::Warning;
    // "info" is not parsed and leaves the level at warnings, so routine messages do not mix with
    // the tool's output.
    if (opt.session.logLevel != "info" && !eng::log::ParseLevel(opt.session.logLevel, lvl))
      err << "unknown log level \"" << opt.session.logLevel << "\"; using warning\n";
    eng::log::SetLevel(lvl);
    std::string why;
    if (!eng::Resources::Open(opt.session.resources, why)) {
      err << why << "\n";
      ok = false;
      return;
    }
    world = std::make_unique<eng::World>();
  }
  ~ToolWorld() {
    // The world goes first, so its objects are torn down before the singletons are reset.
    world.reset();
    SingletonRegistry::ResetAll();
  }
};

nlohmann::ordered_json ToJson(const LevelReport& r) {
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["source"] = r.fromFiles ? "files" : "generated";
  j["totalLength"] = Round(r.totalLength);
  j["startLength"] = Round(r.startLength);
  // Created explicitly, so a level without pieces prints an empty array and not a missing key. The
  // other lists do the same.
  j["pieces"] = nlohmann::ordered_json::array();
  for (auto& p : r.pieces)
    j["pieces"].push_back({{"name", p.name}, {"start", Round(p.start)}, {"length", Round(p.length)},
                           {"rails", p.rails}, {"built", p.built}});
  j["items"] = nlohmann::ordered_json::array();
  for (auto& i : r.items)
    j["items"].push_back({{"name", i.name}, {"distance", Round(i.distance)}, {"start", Round(i.start)},
                          {"length", Round(i.length)}, {"built", i.built}});
  // The key is left out when the level has no finish, so readers must test for it.
  if (r.hasFinish) j["finish"] = {Round(r.finish.x), Round(r.finish.y), Round(r.finish.z)};
  j["coins"] = r.coins;
  j["growth"] = Round(r.growth);
  j["problems"] = nlohmann::ordered_json::array();
  for (auto& p : r.problems) j["problems"].push_back({{"kind", p.kind}, {"text", p.text}});
  j["warnings"] = nlohmann::ordered_json::array();
  for (auto& w : r.warnings) j["warnings"].push_back({{"kind", w.kind}, {"text", w.text}});
  return j;
}

// Prints warnings but no problems, because LevelShow builds its report without the checks that
// find them.
void PrintText(const LevelReport& r, std::ostream& out) {
  out << "level " << r.level << " (" << (r.fromFiles ? "level files" : "generated") << "): " << r.pieces.size()
      << " pieces, " << Fixed(r.totalLength) << " units, " << r.items.size() << " items, " << r.coins << " coins\n";
  out << "pieces:\n";
  for (size_t k = 0; k < r.pieces.size(); ++k) {
    auto& p = r.pieces[k];
    char line[160];
    // The columns line up for names of up to 24 characters; a longer name pushes the rest of its
    // row to the right. "(missing)" marks a piece whose template does not exist or carries no
    // curve.
    std::snprintf(line, sizeof line, "  %3zu  %-24s %9s %8s%s%s\n", k, p.name.c_str(), Fixed(p.start).c_str(),
                  Fixed(p.length).c_str(), p.rails ? "  rails" : "", p.built ? "" : "  (missing)");
    out << line;
  }
  out << "items (distance from the end of the start piece, then from the road's start):\n";
  for (size_t k = 0; k < r.items.size(); ++k) {
    auto& i = r.items[k];
    char line[160];
    std::snprintf(line, sizeof line, "  %3zu  %-16s %9s %9s %8s%s\n", k, i.name.c_str(), Fixed(i.distance).c_str(),
                  Fixed(i.start).c_str(), Fixed(i.length).c_str(), i.built ? "" : "  (missing)");
    out << line;
  }
  if (r.hasFinish)
    out << "finish at (" << Fixed(r.finish.x) << ", " << Fixed(r.finish.y) << ", " << Fixed(r.finish.z) << ")\n";
  out << "growth pads: up to " << Fixed(r.growth) << " segments\n";
  for (auto& w : r.warnings) out << "warning: " << w.kind << ": " << w.text << "\n";
}

}  // namespace

// Returns 2 for a bad level number or an unusable resource store. Missing pieces are shown in the
// listing and still give 0.
int LevelShow(const LevelToolOptions& opt, std::ostream& out, std::ostream& err) {
  eng::SoundlessScope soundless;
  if (opt.level < 1) {
    err << "level show: the level number must be 1 or more\n";
    return 2;
  }
  ToolWorld tw(opt, err);
  if (!tw.ok) return 2;
  // Declared after tw and so destroyed before it, while the world whose objects it refers to still
  // exists.
  LevelChecker checker;
  LevelReport r = checker.Build(opt.level, false);
  if (opt.json) out << ToJson(r).dump(2) << "\n";
  else PrintText(r, out);
  return 0;
}

// Returns 0 when no level has a problem, 1 when at least one has, and 2 when the range or the
// resource store is unusable. One world and one checker serve the whole range, and findings are
// written as each level is done, not gathered for the end.
int LevelCheck(const LevelToolOptions& opt, std::ostream& out, std::ostream& err) {
  eng::SoundlessScope soundless;
  if (opt.from < 1 || opt.to < opt.from) {
    err << "level check: expected 1 <= --from <= --to, got " << opt.from << " and " << opt.to << "\n";
    return 2;
  }
  ToolWorld tw(opt, err);
  if (!tw.ok) return 2;
  LevelChecker checker;
  long long problems = 0, bad = 0;
  std::vector<int> warned;
  // A 64-bit counter: the range may end at the largest level number.
  for (long long n = opt.from; n <= opt.to; ++n) {
    const int lv = static_cast<int>(n);
    LevelReport r = checker.Build(lv, true);
    for (auto& p : r.problems) out << "level " << lv << ": " << p.kind << ": " << p.text << "\n";
    for (auto& w : r.warnings) out << "level " << lv << ": warning: " << w.kind << ": " << w.text << "\n";
    // problems counts findings and bad counts levels: two in level 4 and one in level 9 give "3
    // problems in 2 levels".
    problems += static_cast<long long>(r.problems.size());
    bad += r.problems.empty() ? 0 : 1;
    if (!r.warnings.empty()) warned.push_back(lv);
  }
  out << "checked levels " << opt.from << " to " << opt.to << ": ";
  if (problems == 0) out << "no problems";
  else out << problems << " problem" << (problems == 1 ? "" : "s") << " in " << bad << " level" << (bad == 1 ? "" : "s");
  // Warnings are for the designer's eye; they do not fail the check.
  if (!warned.empty()) {
    // With levels 3 and 8 warned, the line ends in "; warnings for levels 3, 8".
    out << "; warnings for level" << (warned.size() == 1 ? " " : "s ");
    for (size_t k = 0; k < warned.size(); ++k) out << (k ? ", " : "") << warned[k];
  }
  out << "\n";
  return problems == 0 ? 0 : 1;
}

#ifdef TOVRIN_HAS_CAIRO
int LevelRender(const LevelToolOptions& opt) { return MapsModule::Render(opt); }
#else
// Keeps the command available in a build without cairo, where it explains itself and returns 1.
int LevelRender(const LevelToolOptions&, std::ostream&, std::ostream& err) {
  err << "level render: this build draws no maps (it was built without cairo)\n";
  return 1;
}
int LevelRender(const LevelToolOptions& opt) { return LevelRender(opt, std::cout, std::cerr); }
#endif

// The short forms bind the standard streams; the forms taking streams let a caller capture the
// output.
int LevelShow(const LevelToolOptions& opt) { return LevelShow(opt, std::cout, std::cerr); }
int LevelCheck(const LevelToolOptions& opt) { return LevelCheck(opt, std::cout, std::cerr); }

}  // namespace tovrin
