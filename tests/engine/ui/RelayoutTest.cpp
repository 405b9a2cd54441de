/*
 * Applies a long run of changes to one UI tree and checks after each that an ordinary frame leaves
 * the nodes exactly where a forced full pass puts them. Build makes the tree once, Snapshot
 * flattens it into a list of placements, and the test compares such lists from before the change,
 * after the frame and after the full pass. The cases share the tree and run in order, each
 * starting from what the earlier ones left behind, so moving or removing one can change what a
 * later one tests.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;

namespace {

// Where everything under the given roots stands: local and world placement
// of every node, and the rect of every rect node, bit for bit.
struct Placement {
  std::string path;
  Vec3 local, scale, world;
  // Stays all zero for a node without a RectTransform, so two such nodes compare equal here.
  Rect rect{};

  // Comparing bytes leaves no tolerance: even 0 against -0 counts as different, so a pass that
  // reaches nearly the same place by another sum fails.
  bool operator==(const Placement& o) const {
    return path == o.path && std::memcmp(&local, &o.local, sizeof local) == 0 &&
           std::memcmp(&scale, &o.scale, sizeof scale) == 0 && std::memcmp(&world, &o.world, sizeof world) == 0 &&
           std::memcmp(&rect, &o.rect, sizeof rect) == 0;
  }
};

// Parents come before their children and children in sibling order, so a reordered or reparented
// node changes the list even if its numbers stay the same.
void Collect(Transform& t, const std::string& prefix, std::vector<Placement>& out) {
  std::string path = prefix + "/" + t.gameObject().name();
  Placement p{path, t.localPosition(), t.localScale(), t.position()};
  if (auto* rt = t.gameObject().GetComponent<RectTransform>()) p.rect = rt->rect();
  out.push_back(p);
  for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i), path, out);
}

// Reports the first node that differs, but prints just its local x and y. If the scale, world
// position or rect is what differs, the two printed pairs can look alike. The word "same" is also
// what the test compares with for changes that should move nothing.
std::string Describe(const std::vector<Placement>& a, const std::vector<Placement>& b) {
  if (a.size() != b.size()) return "different node counts";
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i]))
      return a[i].path + ": local (" + std::to_string(a[i].local.x) + ", " + std::to_string(a[i].local.y) +
             ") against (" + std::to_string(b[i].local.x) + ", " + std::to_string(b[i].local.y) + ")";
  return "same";
}

}  // namespace

// Layout runs again only when something it reads changed. Whatever the change,
// the frame's layout must leave the UI exactly where a full pass puts it.
struct RelayoutFixture : UiFixture {
  RectTransform *row = nullptr, *panel = nullptr, *grid = nullptr, *badge = nullptr, *loose = nullptr;
  HorizontalLayoutGroup* rowGroup = nullptr;
  GridLayoutGroup* gridGroup = nullptr;
  Text* label = nullptr;
  GameObject* holder = nullptr;  // a plain parent of a second root canvas
  Canvas* hud = nullptr;
  // Plain pointers to nodes the world owns. One case destroys items[0] and leaves its pointer in
  // the vector, so the cases after it must not use that entry.
  std::vector<RectTransform*> items, cells;

  void Build() {
    row = Node("row", nullptr, {0.5f, 1}, {0.5f, 1}, {0, -100}, {900, 160});
    rowGroup = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    rowGroup->SetSpacing(10);
    rowGroup->SetChildAlignment(TextAnchor::MiddleCenter);
    // Widths of 100, 120 and 140 with two gaps of 10 make a block of 380. Centred in the 900 wide
    // row, it starts 260 from the left edge.
    for (int i = 0; i < 3; ++i)
      items.push_back(Node(("item" + std::to_string(i)).c_str(), &row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                           {0, 0}, {100.0f + 20 * i, 80}));
    // A node pinned to its item's top-right corner follows the item's size.
    badge = Node("badge", &items[1]->transform(), {1, 1}, {0.5f, 0.5f}, {-5, -5}, {30, 30});
    label = badge->gameObject().AddComponent<Text>();
    label->SetText("3");

    // The grid sits in a panel that covers the canvas.
    panel = Node("panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    // Anchors from 0 to 1 with a zero size delta tie the panel to the canvas's size, so the
    // screen, match and reference resolution cases resize it too.
    panel->SetAnchorMax({1, 1});
    grid = Node("grid", &panel->transform(), {0, 0}, {0, 0}, {40, 300}, {1000, 700});
    gridGroup = grid->gameObject().AddComponent<GridLayoutGroup>();
    gridGroup->SetCellSize({200, 150});
    gridGroup->SetSpacing({10, 10});
    for (int i = 0; i < 5; ++i)
      cells.push_back(Node(("cell" + std::to_string(i)).c_str(), &grid->transform(), {0, 0}, {0.5f, 0.5f}, {0, 0},
                           {10, 10}));

    // A rect under a plain node sees an empty parent rect.
    GameObject* plain = w.CreateObject("plain", &canvas->transform());
    loose = Node("loose", &plain->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 40}, {50, 50});

    holder = w.CreateObject("holder");
    // The holder stands outside the first canvas, so this canvas is a root of its own until the
    // last case moves the holder under the other one.
    hud = w.CreateObject("hud", &holder->transform())->AddComponent<Canvas>();
    Node("hudBox", &hud->transform(), {1, 0}, {1, 0}, {-10, 10}, {120, 60});
  }

  // Two walks are needed because the holder starts outside the first canvas. Once the last case
  // has put it inside, its nodes are listed twice, under two paths. That alone makes the list
  // longer than the one before the change, while the frame's list and the full pass's list still
  // match entry by entry.
  std::vector<Placement> Snapshot() {
    std::vector<Placement> out;
    Collect(canvas->transform(), "", out);
    Collect(holder->transform(), "", out);
    return out;
  }
};

TEST_F(RelayoutFixture, EveryKindOfChangeEndsWhereAFullPassPutsIt) {
  Build();
  // These frames lay out the new tree, so the first case's snapshot is of settled nodes and not of
  // nodes still waiting for layout.
  Frame();
  Frame();

  struct Case {
    const char* what;
    bool moves;  // whether the change should move something on screen
    std::function<void()> change;
  } cases[] = {
      {"an item's size", true, [&] { items[1]->SetSizeDelta({180, 90}); }},
      {"the row's anchors", true, [&] { row->SetAnchors({0, 1}, {1, 1}); }},
      {"the row's pivot", true, [&] { row->SetPivot({0.5f, 0.5f}); }},
      {"the grid's anchored position", true, [&] { grid->SetAnchoredPosition({60, 320}); }},
      {"a grouped item moved through its Transform", false,
       [&] { items[0]->transform().SetLocalPosition({123, 45, 0}); }},
      {"a free node moved through its Transform", true, [&] { loose->transform().SetLocalPosition({70, 80, 0}); }},
      {"an item added to the row", true,
       [&] { items.push_back(Node("item3", &row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60})); }},
      {"an item destroyed", true, [&] { w.Destroy(&items[0]->gameObject()); }},
      {"a cell hidden", true, [&] { cells[1]->gameObject().SetActive(false); }},
      {"the cell shown again", true, [&] { cells[1]->gameObject().SetActive(true); }},
      {"a cell moved to the front", true, [&] { cells[4]->transform().SetSiblingIndex(0); }},
      {"the first cell moved from the grid into the row", true, [&] { cells[4]->transform().SetParent(&row->transform(), false); }},
      {"the row's spacing", true, [&] { rowGroup->SetSpacing(40); }},
      {"the row's padding and alignment", true,
       [&] {
         rowGroup->SetPadding({20, 0, 10, 0});
         rowGroup->SetChildAlignment(TextAnchor::UpperLeft);
       }},
      {"the grid's cell size", true, [&] { gridGroup->SetCellSize({150, 100}); }},
      // Layout passes go by while the panel is hidden; the change must still show when it is back.
      {"the grid's spacing changed while its panel was hidden", true,
       [&] {
         panel->gameObject().SetActive(false);
         Frame();
         gridGroup->SetSpacing({30, 5});
         Frame();
         panel->gameObject().SetActive(true);
       }},
      {"the grid's column count", true,
       [&] {
         // A single column stacks the cells that are left in the grid, as cells[4] went to the row
         // in an earlier case.
         gridGroup->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
         gridGroup->SetConstraintCount(1);
       }},
      {"the grid's layout turned off, then a cell moved", true,
       [&] {
         // The group goes off first. While it is on, a position set on a cell is replaced by the
         // layout, as with the grouped item above.
         gridGroup->SetEnabled(false);
         cells[0]->SetAnchoredPosition({500, 500});
       }},
      {"a layout group added to the grid", true, [&] { grid->gameObject().AddComponent<HorizontalLayoutGroup>(); }},
      {"the badge's text", false, [&] { label->SetText("12"); }},
      // A leaf that moves while nothing above it does: the nodes between are looked through.
      {"the badge moved", true, [&] { badge->SetAnchoredPosition({-8, -12}); }},
      {"a free node moved under its plain parent", true, [&] { loose->SetAnchoredPosition({35, 45}); }},
      {"the panel moved through its Transform as the grid moved", true,
       [&] {
         // Parent and child change in the same frame, one through its Transform and the other
         // through its rect, so the grid's world position has to take in both.
         panel->transform().SetLocalPosition({5, 6, 0});
         grid->SetAnchoredPosition({70, 330});
       }},
      {"the badge moved, then the row moved the next frame", true,
       [&] {
         // The frame in between lays out the badge's move by itself. The row's later move must
         // then still carry the badge, which sits two levels below it.
         badge->SetAnchoredPosition({-2, -3});
         Frame();
         row->SetAnchoredPosition({15, -110});
       }},
      // The root canvas is put back where the screen wants it.
      {"the canvas moved and turned through its Transform", false,
       [&] {
         canvas->transform().SetLocalPosition({3, 4, 5});
         canvas->transform().SetLocalEulerAngles({0, 0, 30});
       }},
      {"the canvas's own rect given an anchored position", false,
       [&] { RectTransform::Ensure(canvas->gameObject()).SetAnchoredPosition({50, 60}); }},
      {"the screen's size", true, [&] { Input::SetScreenSize(720, 1600); }},
      {"the canvas's match", true, [&] { canvas->SetMatchWidthOrHeight(1); }},
      {"the canvas's reference resolution", true, [&] { canvas->SetReferenceResolution({720, 1280}); }},
      {"the second canvas's plain parent scaled", true, [&] { holder->transform().SetLocalScale({2, 2, 2}); }},
      {"the second canvas's parent placed under the first canvas", true,
       [&] { holder->transform().SetParent(&canvas->transform(), false); }},
  };
  UISystem& ui = UISystem::Of(w);
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto before = Snapshot();
    k.change();
    Frame();
    auto laidOut = Snapshot();
    // Without this, the forced pass could pass over whatever the frame believed unchanged, and the
    // comparison would check the partial layout against itself.
    ui.InvalidateLayout();
    Canvas::ForceUpdateCanvases();
    auto full = Snapshot();
    EXPECT_TRUE(laidOut == full) << Describe(laidOut, full);
    // Guards against a case that does nothing, which would match the full pass without testing
    // anything. For a change that should move nothing, the frame must bring back the exact
    // placement from before.
    if (k.moves) EXPECT_FALSE(before == laidOut) << "the change moved nothing";
    else EXPECT_EQ(Describe(before, laidOut), "same");
    // A frame with no change in between keeps it so.
    Frame();
    EXPECT_TRUE(Snapshot() == full) << Describe(Snapshot(), full);
  }
}
