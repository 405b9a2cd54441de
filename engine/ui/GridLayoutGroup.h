#pragma once
#include "engine/ui/LayoutGroup.h"

namespace eng {

// Cells of cellSize in rows, filled left to right from the top. Flexible fits
// as many columns as the width allows; the fixed constraints pin the number
// of columns or rows to constraintCount.
class GridLayoutGroup : public LayoutGroup {
  ENG_COMPONENT(GridLayoutGroup)
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize() const { return cellSize_; }
  void SetCellSize(Vec2 v) {
    cellSize_ = v;
    SettingsChanged();
  }
  Vec2 spacing() const { return spacing_; }
  void SetSpacing(Vec2 v) {
    spacing_ = v;
    SettingsChanged();
  }
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint c) {
    constraint_ = c;
    SettingsChanged();
  }
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n) {
    constraintCount_ = n < 1 ? 1 : n;
    SettingsChanged();
  }

  void Layout() override;
  // Fields: "cellSize", "spacing" ([x, y]), "padding", "childAlignment",
  // "constraint" ("Flexible" | "FixedColumnCount" | "FixedRowCount"), "constraintCount".
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  Vec2 cellSize_{100, 100};
  Vec2 spacing_{0, 0};
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace eng
