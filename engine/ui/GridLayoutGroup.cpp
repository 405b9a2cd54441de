/*
 * Lays children out in equal cells, row by row. Layout() settles the column count from the
 * constraint, derives the rows, and then shifts the whole block within the padded rect by the
 * alignment fraction.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/ui/RectTransform.h"

namespace eng {
ENG_REGISTER_COMPONENT(GridLayoutGroup);

void GridLayoutGroup::Layout() {
  auto kids = LayoutChildren();
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  Rect r = gameObject().GetComponent<RectTransform>()->rect();
  float availW = r.width - padding_.left - padding_.right;
  float availH = r.height - padding_.top - padding_.bottom;
  Vec2 step = cellSize_ + spacing_;

  int cols;
  // A fixed row count rounds up: 7 children in 3 rows take (7 + 2) / 3 = 3 columns. Flexible adds
  // one spacing to the width because the last column has no gap after it: 320 wide with cells of
  // 100 and spacing 10 gives 330 / 110 = 3, and the 0.001 absorbs rounding error.
  if (constraint_ == Constraint::FixedColumnCount) cols = constraintCount_;
  else if (constraint_ == Constraint::FixedRowCount) cols = (n + constraintCount_ - 1) / constraintCount_;
  else cols = step.x > 0 ? static_cast<int>(std::floor((availW + spacing_.x + 0.001f) / step.x)) : n;
  // At least 1, as the rows and cell positions divide by it; at most n, so empty columns do not
  // count in the alignment.
  cols = std::clamp(cols, 1, n);
  int rows = (n + cols - 1) / cols;

  Vec2 need(cols * cellSize_.x + (cols - 1) * spacing_.x, rows * cellSize_.y + (rows - 1) * spacing_.y);
  Vec2 f = AnchorFraction(alignment_);
  // With 40 units to spare, a fraction of 0.5 shifts the block by 20; if the cells overflow, the
  // spare is negative and the shift goes the other way.
  float x0 = padding_.left + (availW - need.x) * f.x;
  float y0 = padding_.top + (availH - need.y) * f.y;
  for (int i = 0; i < n; ++i)
    Place(*kids[i], x0 + (i % cols) * step.x, y0 + (i / cols) * step.y, cellSize_);
}

void GridLayoutGroup::Load(const nlohmann::json& j, LoadContext& ctx) {
  LoadCommon(j, ctx);
  fields::Read(j, "cellSize", cellSize_, &ctx);
  fields::Read(j, "spacing", spacing_, &ctx);
  std::string c;
  if (fields::Read(j, "constraint", c, &ctx)) {
    if (c == "Flexible") constraint_ = Constraint::Flexible;
    else if (c == "FixedColumnCount") constraint_ = Constraint::FixedColumnCount;
    else if (c == "FixedRowCount") constraint_ = Constraint::FixedRowCount;
    else ctx.Warn("unknown grid constraint \"" + c + "\"");
  }
  int k;
  // The setter raises counts below 1 to 1, which Layout() needs because it divides by the count.
  if (fields::Read(j, "constraintCount", k, &ctx)) SetConstraintCount(k);
}

}  // namespace eng
