/*
 * Reads typed values out of the current raw row, falling back to a default when a cell cannot be
 * used. LoadByLine points the static lineValue at the caller's row and ClearData lets go of it, so
 * only one row can be read at a time and it must outlive the reading.
 */
#include "game/data/RefBase.h"

namespace tovrin {

// An override has to call this before using the cell readers; otherwise Cell finds no row and
// reports every column as missing.
void RefBase::LoadByLine(const RawRow& _value, int _line) {
  lineValue = &_value;
  line = _line;
}

const std::string* RefBase::Cell(const std::string& key) const {
  if (lineValue) {
    auto it = lineValue->find(key);
    if (it != lineValue->end()) return &it->second;
  }
  ColumnReport(key, "");
  return nullptr;
}

void RefBase::ColumnReport(const std::string& key, std::string_view text) const {
  Report([&] {
    return "表\"" + std::string(FullName()) + "\"：第" + std::to_string(line) + "行第" + key + "列数据填写错误: " +
           std::string(text);
  });
}

int RefBase::GetInt(const std::string& key) const {
  const std::string* cell = Cell(key);
  if (!cell || cell->empty()) return 0;
  int v = 0;
  // Text that does not parse gives 0, the same as an empty cell.
  return tabletext::ParseInt(tabletext::Trim(*cell), v) ? v : 0;
}

float RefBase::GetFloat(const std::string& key) const {
  const std::string* cell = Cell(key);
  if (!cell || cell->empty()) return 0.0f;
  float v = 0;
  return tabletext::ParseFloat(tabletext::Trim(*cell), v) ? v : 0.0f;
}

bool RefBase::GetBool(const std::string& key) const {
  const std::string* cell = Cell(key);
  if (!cell || cell->empty()) return false;
  bool v = false;
  if (tabletext::ParseBool(tabletext::Trim(*cell), v)) return v;
  ColumnReport(key, *cell);
  return false;
}

std::string RefBase::GetString(const std::string& key) const {
  const std::string* cell = Cell(key);
  return cell ? *cell : std::string();
}

}  // namespace tovrin
