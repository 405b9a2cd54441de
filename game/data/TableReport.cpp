/*
 * Sums up a load's held-back reports: 13 counted logs "3 more", 10 logs nothing.
 */
#include "game/data/TableReport.h"

namespace tovrin {

void TableReport::Finish() const {
  if (count_ <= kShown) return;
  eng::log::Error("table " + table_ + ": " + std::to_string(count_ - kShown) + " more errors not shown (" +
                  std::to_string(count_) + " in all)");
}

}  // namespace tovrin
