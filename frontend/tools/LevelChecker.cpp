/*
 * Lays a level's road in the world, measures its pieces and items into a LevelReport, and tests
 * whether a rider can get through. Item templates are read as flat boxes of hazards, pads and
 * coins, while ground comes from rays cast at the standing road. Both meet in a RideGrid of road
 * distance by leg spread, which CheckPath walks from start to end. Build leaves the road standing,
 * and the rail checks, WideSpans and Survey read it again, so the report they are given must
 * belong to the level built last.
 */
#include "frontend/tools/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/spline/SplineMesh.h"
#include "game/app/ToolMgr.h"
#include "game/content/ObjectPool.h"
#include "game/road/ItemProxy.h"
#include "game/road/RoadCtrl.h"
#include "game/road/SplineProxy.h"
#include "game/road/TemplateNode.h"
#include "game/road/TovrinRoad.h"

namespace tovrin {
namespace {

// Gives one decimal, so 12.34 reads "12.3"; differences under a tenth do not show in the report
// texts.
std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
  return b;
}

// A hazard box in the road's flat frame: x across, y up, z along the road from its start.
struct Box {
  // Part sorts the corners, so min is no greater than max on each axis, as the clamp in Dist2
  // needs.
  eng::Vec3 min, max;
  std::string what;  // item and tag, for the report
};

}  // namespace

// Gathers the boxes of every item walked into it, by tag, and the segments gained by riding each
// pad along its whole length. Calls to WalkItem add to it, so a fresh one is needed for each
// survey.
struct LevelChecker::Walk {
  std::vector<Box> hazards, pads, coins;
  float growth = 0;
};

namespace {
using Walk = LevelChecker::Walk;

// A box collider wins over a sphere. Absent fields fall back to centre 0, size 1 and radius 0.5.
// With neither collider it returns false and leaves both outputs untouched.
bool Collider(const TemplateNode& n, eng::Vec3& center, eng::Vec3& size) {
  if (const nlohmann::json* b = n.Component("BoxCollider")) {
    center = eng::Vec3(0);
    size = eng::Vec3(1);
    if (b->contains("center")) eng::fields::ToVec3((*b)["center"], center);
    if (b->contains("size")) eng::fields::ToVec3((*b)["size"], size);
    return true;
  }
  if (const nlohmann::json* s = n.Component("SphereCollider")) {
    center = eng::Vec3(0);
    if (s->contains("center")) eng::fields::ToVec3((*s)["center"], center);
    float r = s->value("radius", 0.5f);
    // A sphere becomes the cube around it: radius 0.5 gives size 1 on each axis, so its corners
    // reach further than the sphere does.
    size = eng::Vec3(2 * r);
    return true;
  }
  return false;
}

eng::Vec3 Scale(const TemplateNode& n) {
  eng::Vec3 s(1);
  // A template without a scale counts as 1 on each axis.
  if (n.json().contains("scale")) eng::fields::ToVec3(n.json()["scale"], s);
  return s;
}

// One part laid from its own placement relative to its parent, at road distance `origin`.
void Part(const TemplateNode& n, float origin, const std::string& item, float wheelR, Walk& w) {
  std::string tag = n.json().value("tag", std::string("Untagged"));
  bool hazard = tag == "Obstacle" || tag == "Obstacle2" || tag == "Saw";
  // Parts with other tags leave no box and so never block the rider in the grid.
  if (!hazard && tag != "Add" && tag != "Coin") return;
  eng::Vec3 c, sz;
  if (!Collider(n, c, sz)) return;
  eng::Vec3 lp = n.localPosition(), sc = Scale(n);
  // The collider's corners are scaled, then shifted by the part's position; rotation is not
  // applied. A part at z = 2 with a centred collider 4 long and scale 1 covers 0 to 4, and with
  // origin 30 it covers 30 to 34.
  eng::Vec3 lo = lp + (c - sz * 0.5f) * sc, hi = lp + (c + sz * 0.5f) * sc;
  lo.z += origin;
  hi.z += origin;
  // A negative scale swaps corners, so they are sorted here.
  Box box{glm::min(lo, hi), glm::max(lo, hi), item + " " + tag};
  if (hazard) {
    w.hazards.push_back(box);
  } else if (tag == "Coin") {
    w.coins.push_back(box);
  } else {
    w.pads.push_back(box);
    // A pad under both wheels (across the centre line) grows the stick twice as fast.
    int wheels = lo.x < 0 && hi.x > 0 ? 2 : 1;
    // The wheel touches the pad from one radius before it to one radius after. A pad 4 long and a
    // wheel radius of 0.5 give 5 units of contact, which over kSpeed is the time, counted as one
    // segment a second for each wheel.
    w.growth += (std::abs(hi.z - lo.z) + 2 * wheelR) / LevelChecker::kSpeed * wheels;
  }
}

// Parts under a TrackProxy child are laid from that track's z, down to its grandchildren; other
// children of the root are laid straight from the item's start. Deeper nodes are not visited.
void WalkItem(const PrefabPtr& prefab, const std::string& name, float start, float wheelR, Walk& w) {
  TemplateNode root = TemplateNode::Root(prefab);
  for (int i = 0; i < root.childCount(); ++i) {
    TemplateNode c = root.Child(i);
    if (c.Component("TrackProxy")) {
      float origin = start + c.localPosition().z;
      for (int j = 0; j < c.childCount(); ++j) {
        TemplateNode g = c.Child(j);
        Part(g, origin, name, wheelR, w);
        for (int k = 0; k < g.childCount(); ++k) Part(g.Child(k), origin, name, wheelR, w);
      }
    } else {
      Part(c, start, name, wheelR, w);
    }
  }
}

// Squared distance from a point to a box.
float Dist2(const eng::Vec3& p, const Box& b) {
  // Clamping yields the nearest point of the box, so a point inside gives 0. With p at z = 5 and a
  // box from z = 6 to 8, level with it on the other axes, the result is 1.
  eng::Vec3 q = glm::clamp(p, b.min, b.max);
  eng::Vec3 d = p - q;
  return glm::dot(d, d);
}

// The boxes within reach of a stretch [lo, hi] of road that only moves on,
// in their own order: a box joins when the stretch comes up to its start and
// leaves for good when the stretch has passed its end, so each is looked at
// about twice instead of at every sample.
class Reach {
 public:
  explicit Reach(const std::vector<Box>& boxes) : boxes_(boxes), order_(boxes.size()) {
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // A box whose start is not a number is never ahead of the stretch: first.
    auto start = [&](size_t i) {
      // NaN compares false with everything, which would break the strict ordering stable_sort
      // relies on, so it is mapped to minus infinity.
      float z = boxes_[i].min.z;
      return std::isnan(z) ? -std::numeric_limits<float>::infinity() : z;
    };
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return start(a) < start(b); });
  }

  // The boxes neither ending before lo nor starting after hi; lo and hi no
  // smaller than at the last call.
  void At(float lo, float hi, std::vector<const Box*>& out) {
    // Written as "not greater" so that a NaN start joins at once instead of holding up the boxes
    // behind it. Inserting at lower_bound keeps active_ sorted by index, which keeps the caller's
    // box order.
    for (; next_ < order_.size() && !(boxes_[order_[next_]].min.z > hi); ++next_)
      active_.insert(std::lower_bound(active_.begin(), active_.end(), order_[next_]), order_[next_]);
    // Dropping a box for good is right because lo never goes back. A box that joined and already
    // ended before lo goes out in the same call.
    active_.erase(std::remove_if(active_.begin(), active_.end(), [&](size_t i) { return boxes_[i].max.z < lo; }),
                  active_.end());
    out.clear();
    for (size_t i : active_) out.push_back(&boxes_[i]);
  }

 private:
  // Held by reference, and At hands out pointers into it, so the vector must outlive this object
  // and must not grow meanwhile.
  const std::vector<Box>& boxes_;
  std::vector<size_t> order_;   // by start
  size_t next_ = 0;             // the first in order_ not yet joined
  std::vector<size_t> active_;  // in their own order
};

}  // namespace

// Finds the pool and road controller in the world and creates those that are missing. The ones
// created are kept in poolObj_ and roadCtrlObj_, so the destructor removes nothing that was there
// before.
LevelChecker::LevelChecker() {
  eng::World& world = eng::World::Get();
  ObjectPool* pool = world.FindObjectOfType<ObjectPool>(true);
  if (!pool) {
    poolObj_ = eng::Ref<eng::GameObject>(world.CreateObject("ObjectPool"));
    pool = poolObj_->AddComponent<ObjectPool>();
  }
  RoadCtrl* road = world.FindObjectOfType<RoadCtrl>(true);
  if (!road) {
    roadCtrlObj_ = eng::Ref<eng::GameObject>(world.CreateObject("RoadCtrl"));
    road = roadCtrlObj_->AddComponent<RoadCtrl>();
  }
  road->Init();
  if (!road->GetRoad(GameType::Tovrin)) {
    // Makes the road root (and builds the current level once).
    road->InitRoad(GameType::Tovrin);
  }
  if (auto stick = eng::Resources::LoadPrefab("Prefab/Tovrin/RollerStickBase")) {
    TemplateNode wheel = TemplateNode::Root(stick).Find("Wheel").Find("wheelL");
    // Without the prefab, the wheel or a radius in its collider, wheelRadius_ keeps the value it
    // had.
    if (const nlohmann::json* s = wheel.Component("SphereCollider")) wheelRadius_ = s->value("radius", wheelRadius_);
  }
}

// The road is reset while its controller and the pool still exist; the objects made by the
// constructor go afterwards, in reverse order.
LevelChecker::~LevelChecker() {
  if (RoadCtrl* road = RoadCtrl::Instance())
    if (RoadProxy* r = road->GetRoad(GameType::Tovrin)) r->Reset();
  if (roadCtrlObj_) eng::World::Get().Destroy(roadCtrlObj_.get());
  if (poolObj_) eng::World::Get().Destroy(poolObj_.get());
}

// Lays level lv and describes it. Without a road root or pool it returns early with one problem
// and empty lists. With check false the slower tests are skipped, but pieces, items, coins, growth
// and the lift warning are still filled in.
LevelReport LevelChecker::Build(int lv, bool check) {
  LevelReport r;
  r.level = lv;
  RoadCtrl* ctrl = RoadCtrl::Instance();
  auto* road = ctrl ? dynamic_cast<TovrinRoad*>(ctrl->GetRoad(GameType::Tovrin)) : nullptr;
  ObjectPool* pool = ObjectPool::Instance();
  if (!road || !pool) {
    r.problems.push_back({"template", "the road root Prefab/Tovrin/Road (with TovrinRoad) is missing"});
    return r;
  }
  std::vector<std::string> names;
  std::vector<ItemData> items;
  {
    // The block ends the capture before BuildLists, so the "file" problems come from reading the
    // lists and not from laying the road.
    eng::log::Capture cap;
    road->LevelLists(lv, names, items, &r.fromFiles);
    for (auto& l : cap.lines())
      if (l.level != eng::log::Level::Info) r.problems.push_back({"file", l.text});
  }
  if (lv <= TovrinRoad::kLastFileLevel && !r.fromFiles)
    r.problems.push_back({"file", "level " + std::to_string(lv) + " has no readable level files"});
  road->BuildLists(names, items);

  // Pieces, matched with the curves actually joined.
  size_t k = 0;
  float at = 0;
  for (auto& n : names) {
    LevelReport::Piece p;
    p.name = n;
    PrefabPtr t = n.empty() ? nullptr : pool->GetPrefab("Tovrin/Road/" + n);
    p.built = t && TemplateNode::Root(t).HasCurve();
    // k moves on for built pieces alone, because a piece without a curve adds nothing to roadList.
    // Stepping it for each name would pair later pieces with the wrong curves.
    if (p.built && k < road->roadList.size()) {
      eng::Spline* s = road->roadList[k++].get();
      p.start = at;
      p.length = s ? s->Length() : 0;
      p.rails = s && s->gameObject().GetComponent<SplineProxy>();
      at += p.length;
    } else {
      // A missing piece takes no length. With A 20 long, a missing piece and then B, the starts
      // are 0, 20 and 20.
      p.start = at;
      r.problems.push_back({"template", n.empty() ? std::string("an empty piece name (two spaces or a stray line break?)")
                                                  : "piece " + n + " has no template Prefab/Tovrin/Road/" + n + " with a curve"});
    }
    r.pieces.push_back(p);
  }
  r.totalLength = RoadCtrl::GetTotalLength(road->roadList);
  r.startLength = !road->roadList.empty() && road->roadList.front() ? road->roadList.front()->Length() : 0;
  if (names.empty() || names.front() != TovrinRoad::kStartPiece || r.pieces.empty() || !r.pieces.front().built)
    r.problems.push_back({"template", std::string("the start piece ") + TovrinRoad::kStartPiece + " is missing"});
  for (auto& it : items) {
    LevelReport::Item i;
    i.name = it.name;
    i.distance = it.distance;
    // Item distances count from the end of the start piece: with a start piece of 20, an item at
    // 35 starts at road distance 55.
    i.start = r.startLength + it.distance;
    PrefabPtr t = pool->GetPrefab("Tovrin/Item/" + it.name);
    i.built = static_cast<bool>(t);
    if (t) i.length = ItemProxy::MeasureTemplate(t).length;
    r.items.push_back(i);
  }
  if (eng::GameObject* f = road->final.get()) {
    r.hasFinish = true;
    r.finish = f->transform().position();
  } else {
    r.problems.push_back({"template", "the finish Prefab/final is missing"});
  }
  // Walked even when check is false, since the coin and growth totals belong to the report. Survey
  // then uses the same boxes instead of reading the templates again.
  Walk w;
  for (auto& i : r.items)
    if (i.built) WalkItem(pool->GetPrefab("Tovrin/Item/" + i.name), i.name, i.start, wheelRadius_, w);
  r.coins = static_cast<int>(w.coins.size());
  r.growth = w.growth;
  if (check) {
    CheckItems(r);
    CheckRails(r);
    CheckPath(r, Survey(r, w));
    CheckReward(r);
  }
  CheckLift(r);  // cheap, and worth showing with the level
  return r;
}

// Tests each item against the road's ends, the rail pieces and its neighbours. The slack eps lets
// items that merely touch pass: one ending at 14 does not stand on a rail piece starting at 14.
void LevelChecker::CheckItems(LevelReport& r) {
  const float eps = 0.01f;
  for (auto& i : r.items) {
    if (!i.built) {
      r.problems.push_back({"template", "item " + i.name + " has no template Prefab/Tovrin/Item/" + i.name});
      continue;
    }
    if (i.length <= 0) r.problems.push_back({"template", "item " + i.name + " has no \"finalPoint\" ahead of its origin"});
    if (i.distance < -eps) r.problems.push_back({"past-end", i.name + " at " + Num(i.distance) + " starts before the road"});
    if (i.start + i.length > r.totalLength + eps)
      r.problems.push_back({"past-end", i.name + " at " + Num(i.distance) + " runs to " + Num(i.start + i.length) +
                                            ", past the road's end at " + Num(r.totalLength)});
    for (auto& p : r.pieces)
      if (p.rails && i.start < p.start + p.length - eps && i.start + i.length > p.start + eps)
        r.problems.push_back({"on-rail", i.name + " at " + Num(i.distance) + " stands on the rail piece " + p.name});
  }
  std::vector<const LevelReport::Item*> sorted;
  for (auto& i : r.items)
    if (i.built) sorted.push_back(&i);
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->start < b->start; });
  // Comparing neighbours is enough to notice any overlap: if an item runs into a later one, it
  // also runs into the next by start, as that one starts no later.
  for (size_t k = 1; k < sorted.size(); ++k)
    if (sorted[k - 1]->start + sorted[k - 1]->length > sorted[k]->start + eps)
      r.problems.push_back({"overlap", sorted[k - 1]->name + " at " + Num(sorted[k - 1]->distance) + " runs into " +
                                           sorted[k]->name + " at " + Num(sorted[k]->distance)});
}

// Reads the rails placed on the standing road but measures their templates, looking for left rails
// that the wheel cannot reach or that are too narrow for it.
void LevelChecker::CheckRails(LevelReport& r) {
  RoadCtrl* ctrl = RoadCtrl::Instance();
  auto* road = ctrl ? ctrl->GetRoad(GameType::Tovrin) : nullptr;
  ObjectPool* pool = ObjectPool::Instance();
  if (!road || !pool) return;
  for (auto& ref : road->roadList) {
    eng::Spline* s = ref.get();
    SplineProxy* rails = s ? s->gameObject().GetComponent<SplineProxy>() : nullptr;
    if (!rails) continue;
    std::string piece = s->gameObject().name();
    // The object's name may carry a path, so the text after the last slash is reported.
    if (auto slash = piece.find_last_of('/'); slash != std::string::npos) piece = piece.substr(slash + 1);
    for (auto& e : rails->itemList) {
      eng::GameObject* go = e.prefab.get();
      if (!go) continue;
      PrefabPtr t = pool->GetPrefab("Tovrin/Track/" + go->name());
      if (!t) {
        r.problems.push_back({"template", piece + ": rail " + go->name() + " has no template Prefab/Tovrin/Track/" + go->name()});
        continue;
      }
      TemplateNode root = TemplateNode::Root(t);
      for (int i = 0; i < root.childCount(); ++i) {
        TemplateNode c = root.Child(i);
        auto pts = c.CurvePoints();
        if (pts.empty()) continue;
        // A curve counts as a left rail when all its points lie left of the centre. Decks that
        // touch or cross the centre line and right rails are passed over.
        bool left = std::all_of(pts.begin(), pts.end(), [](auto& p) { return p.position.x < 0; });
        if (!left) continue;
        float lo = std::numeric_limits<float>::max(), hi = 0;
        for (auto& p : pts) {
          // Distances are taken as positive from the centre: points at x = -1.2 and -1.8 give lo
          // 1.2 and hi 1.8, reported as "x = -1.8 to -1.2".
          lo = std::min(lo, -p.position.x);
          hi = std::max(hi, -p.position.x);
        }
        if (lo < kRailMin - 1e-3f || hi > kRailMax + 1e-3f)
          r.problems.push_back({"rail-reach", piece + ": rail " + go->name() + "/" + c.name() + " runs at x = " + Num(-hi) +
                                                  " to " + Num(-lo) + "; keep it between " + Num(kRailMin) + " and " +
                                                  Num(kRailMax) + " from the centre"});
        const nlohmann::json* mesh = c.Component("SplineMesh");
        // A rail without a SplineMesh counts as 0 wide.
        float width = mesh ? mesh->value("width", 1.0f) : 0.0f;
        if (width < kRailWidthMin)
          r.problems.push_back({"rail-reach", piece + ": rail " + go->name() + "/" + c.name() + " is " + Num(width) +
                                                  " wide; the left wheel needs at least " + Num(kRailWidthMin)});
      }
    }
  }
}

// The stretches of rail pieces where a flat road or deck, centred and wider
// than the reach with half a unit to spare, lies under every spread: the
// piece's own road (its clip range) and its decks (their authored extent
// from where they are laid), a unit in from either end, in road distance.
std::vector<LevelChecker::Span> LevelChecker::WideSpans(const LevelReport& r) const {
  std::vector<Span> out;
  RoadCtrl* ctrl = RoadCtrl::Instance();
  auto* road = ctrl ? ctrl->GetRoad(GameType::Tovrin) : nullptr;
  ObjectPool* pool = ObjectPool::Instance();
  if (!road || !pool) return out;
  // The outermost wheel position plus the spare half unit; a strip must reach this far on both
  // sides.
  const float half = kMaxSpread + kWheelOffset + 0.5f, margin = 1.0f;
  auto wideMesh = [&](const eng::SplineMesh* m, float offset) {
    return m && m->shape().empty() && m->width() * 0.5f - offset >= half;
  };
  auto add = [&](const LevelReport::Piece& p, float from, float to) {
    // The stretch is cut to its piece before the margin comes off. For a piece from 20 to 50, a
    // deck from 15 to 40 gives 21 to 39; a stretch of 2 units or less gives nothing.
    from = std::max(from, p.start) + margin;
    to = std::min(to, p.start + p.length) - margin;
    if (to > from) out.push_back({from, to});
  };
  // Steps through roadList as Build does, once for each built piece. It must advance before the
  // tests that skip a piece, or later pieces would get the wrong curve.
  size_t k = 0;
  for (auto& p : r.pieces) {
    if (!p.built) continue;
    eng::Spline* s = k < road->roadList.size() ? road->roadList[k].get() : nullptr;
    ++k;
    if (!p.rails || !s) continue;
    eng::GameObject& go = s->gameObject();
    if (auto* m = go.GetComponent<eng::SplineMesh>(); wideMesh(m, 0.0f))
      add(p, p.start + static_cast<float>(m->clipFrom()) * p.length, p.start + static_cast<float>(m->clipTo()) * p.length);
    auto* rails = go.GetComponent<SplineProxy>();
    if (!rails) continue;
    for (auto& e : rails->itemList) {
      eng::GameObject* part = e.prefab.get();
      PrefabPtr t = part ? pool->GetPrefab("Tovrin/Track/" + part->name()) : nullptr;
      if (!t || !part->activeSelf()) continue;
      TemplateNode root = TemplateNode::Root(t);
      auto pts = root.CurvePoints();
      // The points are used as offsets within the piece, which holds only for a template root
      // lying at the origin.
      if (pts.empty() || root.worldPosition() != eng::Vec3(0)) continue;
      float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest(), side = 0;
      for (auto& q : pts) {
        lo = std::min(lo, q.position.z);
        hi = std::max(hi, q.position.z);
        // A curve that strays sideways covers less on one side, so its largest offset is taken off
        // the half width in wideMesh.
        side = std::max(side, std::abs(q.position.x));
      }
      if (wideMesh(part->GetComponent<eng::SplineMesh>(), side)) add(p, p.start + e.distance + lo, p.start + e.distance + hi);
    }
  }
  return out;
}

// For callers holding just a report: it walks the items again and surveys the road as it stands.
RideGrid LevelChecker::Survey(const LevelReport& r) {
  Walk w;
  if (ObjectPool* pool = ObjectPool::Instance())
    for (auto& i : r.items)
      if (i.built) WalkItem(pool->GetPrefab("Tovrin/Item/" + i.name), i.name, i.start, wheelRadius_, w);
  return Survey(r, w);
}

// Fills one row for each distance sample and one cell for each spread, with bits for ground,
// hazard, pad and coin. Without a road, pool or length the grid comes back with no rows.
RideGrid LevelChecker::Survey(const LevelReport& r, const Walk& w) {
  RideGrid g;
  RoadCtrl* ctrl = RoadCtrl::Instance();
  auto* road = ctrl ? dynamic_cast<TovrinRoad*>(ctrl->GetRoad(GameType::Tovrin)) : nullptr;
  ObjectPool* pool = ObjectPool::Instance();
  if (!road || !pool || r.totalLength <= 0) return g;
  // Both end spreads count: a largest spread of 3 in steps of 0.1 gives 31. Rounding keeps a
  // quotient that falls just short of 30 from losing the last one.
  const int n = g.spreads = static_cast<int>(std::lround(kMaxSpread / g.spreadStep)) + 1;
  const uint32_t mask = eng::Layers::Mask({"Ray", "RayAndTrigger"});
  const float r2 = wheelRadius_ * wheelRadius_;

  // The end is exclusive, so a distance on a joint belongs to the later piece.
  auto pieceAt = [&](float s) -> const LevelReport::Piece* {
    for (auto& p : r.pieces)
      if (p.built && s >= p.start && s < p.start + p.length) return &p;
    return nullptr;
  };
  // With probeEverySpread_ set, rail pieces lose the shortcut and are probed at each spread;
  // pieces without rails still use three probes.
  const std::vector<Span> wide = probeEverySpread_ ? std::vector<Span>{} : WideSpans(r);
  auto onWide = [&](float s) {
    return std::any_of(wide.begin(), wide.end(), [&](const Span& w) { return s >= w.from && s <= w.to; });
  };
  // Every ray refreshes every collider: what the probe cannot see (coins,
  // walls, saws, pads, the finish) sits out while the road is probed.
  std::vector<eng::GameObject*> benched;
  // Lists just the objects it turned off itself, so the restore at the end does not wake ones that
  // were already inactive.
  auto bench = [&](eng::GameObject* go) {
    if (go && go->activeSelf()) {
      go->SetActive(false);
      benched.push_back(go);
    }
  };
  bench(road->final.get());
  for (auto& ref : road->itemList) {
    if (!ref) continue;
    for (eng::Collider* c : ref->gameObject().GetComponentsInChildren<eng::Collider>(false))
      if (!(mask & (1u << c->gameObject().layer()))) bench(&c->gameObject());
  }
  // The boxes within a wheel's reach of distance s, in their own order: found
  // once a sample, then tried at every spread.
  Reach hazardsNear(w.hazards), padsNear(w.pads), coinsNear(w.coins);
  auto near = [&](Reach& boxes, float s, std::vector<const Box*>& out) {
    boxes.At(s - wheelRadius_, s + wheelRadius_, out);
  };
  // Tries both wheels, mirrored about the centre, as spheres of the wheel's radius. Merely
  // touching a box does not count. The first box hit in list order is returned through which, if
  // given.
  auto touching = [&](const std::vector<const Box*>& boxes, float s, float wv, const Box** which) {
    for (const Box* b : boxes) {
      if (Dist2(eng::Vec3(-(wv + kWheelOffset), kWheelHeight, s), *b) < r2 ||
          Dist2(eng::Vec3(wv + kWheelOffset, kWheelHeight, s), *b) < r2) {
        if (which) *which = b;
        return true;
      }
    }
    return false;
  };
  std::vector<const Box*> nearHazards, nearPads, nearCoins;
  // Far enough back that the first sample is probed.
  float lastFull = -1e9f;
  // Lives outside the loop because samples between two probes reuse the last ground found.
  std::vector<uint8_t> ground(n, 0);
  for (float s = g.start; s < r.totalLength - 0.01f; s += g.step) {
    const LevelReport::Piece* piece = pieceAt(s);
    // Plain pieces are probed at both edges and the middle of the reach every
    // two units; rail pieces every unit, at every spread but where a deck or
    // their own road runs whole across the reach.
    bool full = s - lastFull >= ((!piece || piece->rails) ? 1.0f : 2.0f) - 1e-4f;
    // A distance that falls on no piece is not plain, so it gets the full probing.
    bool plain = piece && (!piece->rails || onWide(s));
    if (full) {
      lastFull = s;
      // Where the road runs here: only the probes need it.
      PointData R = ctrl->GetSplineListPoint(road->roadList, s / r.totalLength, r.totalLength);
      // The slope is dropped so that the angle is the road's heading about the vertical axis.
      eng::Vec3 flat(R.dir.x, 0, R.dir.z);
      float theta = ToolMgr::SignedAngleBetween(eng::Vec3(0, 0, 1), flat, eng::Vec3(0, 1, 0)) * eng::kDeg2Rad;
      for (int j = 0; j < n; ++j) {
        if (plain && j != 0 && j != n - 1 && j != n / 2) continue;
        float x = -(j * g.spreadStep + kWheelOffset);
        // Turns the sideways offset with the road. Heading along +z (0 degrees), x = -2 stays at
        // world x -2; heading along +x (90 degrees), it becomes z +2. Just the left wheel's ground
        // is probed, from one unit above the wheel's centre.
        eng::Vec3 origin = R.pos + eng::Vec3(x * std::cos(theta), kWheelHeight + 1.0f, -x * std::sin(theta));
        ground[j] = eng::Physics::Raycast(origin, eng::Vec3(0, -1, 0), kProbeLength, mask) ? 1 : 0;
      }
      if (plain) {
        // A plain piece is whole across: the spreads between the probes follow them.
        uint8_t all = ground[0] && ground[n / 2] && ground[n - 1];
        // If any of the three probes misses, the spreads between count as groundless, while the
        // three keep their own results.
        for (int j = 0; j < n; ++j)
          if (j != 0 && j != n - 1 && j != n / 2) ground[j] = all;
      }
    }
    std::vector<uint8_t> row(n, 0);
    std::string blocker;
    near(hazardsNear, s, nearHazards);
    near(padsNear, s, nearPads);
    near(coinsNear, s, nearCoins);
    for (int j = 0; j < n; ++j) {
      float wv = j * g.spreadStep;
      const Box* hit = nullptr;
      row[j] = (ground[j] ? RideGrid::Ground : 0) | (touching(nearHazards, s, wv, &hit) ? RideGrid::Blocked : 0) |
               (touching(nearPads, s, wv, nullptr) ? RideGrid::Pad : 0) |
               (touching(nearCoins, s, wv, nullptr) ? RideGrid::Coin : 0);
      // Later spreads overwrite earlier ones, so the row names the hazard met at the widest
      // blocked spread.
      if (hit) blocker = hit->what;
    }
    g.cells.push_back(std::move(row));
    g.blocker.push_back(blocker);
    g.piece.push_back(piece ? piece->name : "?");
  }
  // No path may leave between the benching and this loop, or the road would keep those objects
  // switched off.
  for (auto it = benched.rbegin(); it != benched.rend(); ++it) (*it)->SetActive(true);
  return g;
}

// Carries forward, for each spread, the least distance ridden since ground was last underfoot,
// with infinity for spreads that cannot be reached. Each row draws on the previous one within the
// legs' reach; a row with no finite value is a place where no rider gets through.
void LevelChecker::CheckPath(LevelReport& r, const RideGrid& g) {
  const int n = g.spreads;
  const float ds = g.step;
  // Spread steps the legs can move in one sample, rounded up and at least 1: 2.3 becomes 3. The
  // small subtraction keeps 2.00001 from becoming 3.
  const int reach = std::max(1, static_cast<int>(std::ceil(kSpreadRate * ds / g.spreadStep - 1e-4f)));
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> t(n, inf), next(n);
  t[0] = 0;  // a run starts with the legs closed
  // The least time over each window [j - reach, j + reach] of spreads, from
  // minima over blocks of the window's width: from a block's start up to
  // each spread (pre) and from each spread to its block's end (suf). A window
  // spans at most two neighbouring blocks.
  const int w = 2 * reach + 1;
  std::vector<float> pre(n), suf(n);
  // With reach 1 the blocks are 3 wide. For j = 3 the window 2 to 4 is suf[2], which covers 2, and
  // pre[4], which covers 3 and 4. A window inside one block past the first runs to that block's
  // end, so suf[l] alone covers it.
  auto windowMin = [&](int j) {
    const int l = std::max(0, j - reach), r = std::min(n - 1, j + reach);
    if (l == 0) return pre[r];
    if (l / w == r / w) return suf[l];
    return std::min(suf[l], pre[r]);
  };
  int reported = 0;
  float stuckFrom = -1, stuckTo = -1;
  std::string stuckWhy, stuckPiece;
  // Closes the open stretch. The first three are written to the report; further ones are counted
  // but dropped.
  auto report = [&] {
    if (reported++ < 3)
      r.problems.push_back({"path", "no way through " +
                                        (stuckTo > stuckFrom ? "from " + Num(stuckFrom) + " to " + Num(stuckTo)
                                                             : "at " + Num(stuckFrom)) +
                                        " (" + stuckPiece + ", " + Num(stuckFrom - r.startLength) +
                                        " past the start piece): " + stuckWhy});
    stuckFrom = -1;
  };
  for (int i = 0; i < g.samples(); ++i) {
    const auto& row = g.cells[i];
    bool any = false;
    for (int j = 0; j < n; ++j) pre[j] = j % w == 0 ? t[j] : std::min(pre[j - 1], t[j]);
    for (int j = n - 1; j >= 0; --j) suf[j] = (j + 1) % w == 0 || j == n - 1 ? t[j] : std::min(suf[j + 1], t[j]);
    for (int j = 0; j < n; ++j) {
      float best = windowMin(j);
      float v = inf;
      if (!(row[j] & RideGrid::Blocked) && best < inf) {
        // Ground resets the count and a gap adds one step. If the step were 0.5 and the fall
        // distance 2, three groundless samples would reach 1.5 and the fourth, at 2, would be a
        // fall.
        v = (row[j] & RideGrid::Ground) ? 0.0f : best + ds;
        if (v >= kFallDistance) v = inf;
      }
      next[j] = v;
      any = any || v < inf;
    }
    if (!any) {
      float s = g.At(i);
      // The reason and piece come from the first sample of a stuck stretch; later samples just
      // move its end.
      if (stuckFrom < 0) {
        bool groundAnywhere = false, freeAnywhere = false;
        for (auto c : row) {
          groundAnywhere = groundAnywhere || (c & RideGrid::Ground);
          freeAnywhere = freeAnywhere || !(c & RideGrid::Blocked);
        }
        // Causes are tried from the plainest down: everything blocked, no ground at all, then
        // ground that exists but cannot be reached from the previous spreads.
        const std::string& blocker = g.blocker[i];
        stuckWhy = !freeAnywhere ? "every spread hits " + blocker
                   : !groundAnywhere ? "no ground under the left wheel at any spread up to " + Num(kMaxSpread)
                   : blocker.empty() ? "no ground within reach in time"
                                     : "no spread that stands on ground and misses " + blocker + " can be reached in time";
        stuckFrom = s;
        stuckPiece = g.piece[i];
      }
      stuckTo = s;
      // Go on from wherever the rider could stand, to find later problems too.
      for (int j = 0; j < n; ++j) next[j] = (row[j] & RideGrid::Ground) && !(row[j] & RideGrid::Blocked) ? 0.0f : inf;
    } else if (stuckFrom >= 0) {
      report();
    }
    // The old row becomes scratch space; each of its entries is written again on the next pass.
    t.swap(next);
  }
  // A stretch still open at the end of the road has no later row to close it.
  if (stuckFrom >= 0) report();
}

// Takes the best case, the starting segments plus the growth of every pad, whether or not one ride
// could reach them all. A shortfall is a warning and not a problem.
void LevelChecker::CheckLift(LevelReport& r) {
  float best = kStartSegments + r.growth;
  if (best < kLiftSegments) {
    char need[32];
    // Two decimals here, because Num would round the threshold to one.
    std::snprintf(need, sizeof need, "%.2f", static_cast<double>(kLiftSegments));
    r.warnings.push_back({"pads", "its growth pads cannot lift a new rider above x1: taking every one ends with " +
                                      Num(best) + " segments, short of the " + need + " a second stair needs"});
  }
}

// Uses the same best case as CheckLift against the higher multiplier's threshold, and skips levels
// that did not come from files.
void LevelChecker::CheckReward(LevelReport& r) {
  if (!r.fromFiles) return;
  float best = kStartSegments + r.growth;
  if (best < kRewardSegments)
    r.problems.push_back({"reward", "a rider taking every growth pad ends with " + Num(best) +
                                        " segments, short of the " + Num(kRewardSegments) + " a multiplier of 3 needs"});
}

}  // namespace tovrin
