#pragma once
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace tovrin {

// The error reports of one table load. The first kShown go to the log as they
// come; later ones are only counted and summed up by Finish in one line that
// names the table, so a column missing from a long table gives a few lines
// rather than one per row, and costs no text building for the rest.
class TableReport {
 public:
  static constexpr int kShown = 10;

  explicit TableReport(std::string table) : table_(std::move(table)) {}

  // Counts one report; true while it is still to be written. Callers build
  // the report's text only then.
  bool Take() { return ++count_ <= kShown; }
  template <class MakeText>
  void Error(MakeText&& make) {
    if (Take()) eng::log::Error(make());
  }
  // "table NAME: N more errors not shown (M in all)", when any were held back.
  void Finish() const;
  int count() const { return count_; }

 private:
  std::string table_;
  int count_ = 0;
};

}  // namespace tovrin
