#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;

TEST_F(UiFixture, GridPlacesActiveChildrenInSiblingOrder) {
  // 640 x 400 at (100, 1000); its top-left corner is at screen (100, 1400).
  RectTransform* grid = Node("grid", nullptr, {0, 0}, {0, 0}, {100, 1000}, {640, 400});
  auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
  g->SetCellSize({200, 100});
  g->SetSpacing({10, 20});
  g->SetPadding({5, 5, 5, 5});
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 6; ++i) kids.push_back(Node("cell", &grid->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1}));
  kids[2]->gameObject().SetActive(false);  // skipped: the 5th and 6th move up

  struct Case {
    TextAnchor align;
    GridLayoutGroup::Constraint constraint;
    Rect first, last;  // screen rects of the first and the fifth active cell
  } cases[] = {
      // Flexible: (630 + 10) / 210 -> 3 columns; cell k at left 5 + 210 (k % 3), top 5 + 120 (k / 3).
      {TextAnchor::UpperLeft, GridLayoutGroup::Constraint::Flexible, {105, 1295, 200, 100}, {315, 1175, 200, 100}},
      // The 620 x 220 block centred in 630 x 390: starts at left 10, top 90.
      {TextAnchor::MiddleCenter, GridLayoutGroup::Constraint::Flexible, {110, 1210, 200, 100}, {320, 1090, 200, 100}},
      // Two columns: the fifth cell opens the third row.
      {TextAnchor::UpperLeft, GridLayoutGroup::Constraint::FixedColumnCount, {105, 1295, 200, 100}, {105, 1055, 200, 100}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.align) * 10 + static_cast<int>(k.constraint));
    g->SetChildAlignment(k.align);
    g->SetConstraint(k.constraint);
    Frame();  // the UI lays out before the per-frame updates
    ExpectRect(kids[0]->ScreenRect(), k.first.x, k.first.y, k.first.width, k.first.height);
    ExpectRect(kids[5]->ScreenRect(), k.last.x, k.last.y, k.last.width, k.last.height);
  }
}

TEST_F(UiFixture, HorizontalRowKeepsSizesAndCentres) {
  RectTransform* row = Node("row", nullptr, {0, 0}, {0, 0}, {0, 200}, {500, 100});
  auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
  h->SetSpacing(10);
  h->SetChildAlignment(TextAnchor::MiddleCenter);
  RectTransform* a = Node("a", &row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
  RectTransform* b = Node("b", &row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
  Canvas::ForceUpdateCanvases();
  // 310 wide in 500: starts at 95; each centred in the row's height.
  ExpectRect(a->ScreenRect(), 95, 225, 100, 50);
  ExpectRect(b->ScreenRect(), 205, 210, 200, 80);
  a->gameObject().SetActive(false);
  Canvas::ForceUpdateCanvases();
  ExpectRect(b->ScreenRect(), 150, 210, 200, 80);
}
