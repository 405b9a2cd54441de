#pragma once
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"
#include "game/data/RawTable.h"
#include "game/data/RefBase.h"
#include "game/data/RefEnum.h"
#include "game/data/RefMap.h"
#include "game/data/TableReport.h"
#include "game/data/TableText.h"

namespace tovrin {

// The table parser: tab-separated text -> raw rows in file order, and raw
// rows -> a typed row cache. Line 1 is free text, the field line holds the
// column names, content lines follow.
class D2TableMgr {
 public:
  // Every row holds an entry for every column, so a wide header over many
  // short lines grows with columns x rows; past this many cells (far above
  // any real table) the rest of a table is left out with one error line.
  static constexpr size_t kMaxCells = 100000;

  // A missing text gives an empty table; `name` is the table's name for reports.
  static RawTable LoadTable(const std::string& name, const std::optional<std::string>& tableText, int fieldLine,
                            int contentLine);
  static RawTable LoadTableByText(const std::string& tableName, const std::string& tableText, int fieldLine,
                                  int contentLine);

  // The table name of row class R: its class name without the "Ref" prefix,
  // lower-cased ("RefSkin" -> "skin").
  template <class R>
  static std::string TableName() {
    std::string_view n = R::kClassName;
    return tabletext::ToLowerAscii(n.size() > 3 ? n.substr(3) : std::string_view());
  }

  // Files every raw row into the cache; a row that fails is reported and left
  // out, the rest still filed. Always true.
  template <class K, class R>
  static bool LoadByTable(RefMap<K, R>& _table, const RawTable& tableInfo);

  // Builds one row and files it under its key (replacing an earlier row of the
  // same key). Returns the failure's message, or "" when the row was filed.
  template <class K, class R>
  static std::string LoadGenericLineBySelf(RefMap<K, R>& _table, const RawRow& _value, int _line);
};

template <class K, class R>
bool D2TableMgr::LoadByTable(RefMap<K, R>& _table, const RawTable& tableInfo) {
  const std::string name = TableName<R>();
  TableReport report(name);
  // The cell readers' reports count against this load too.
  struct Counting {
    TableReport* before = RefBase::report;
    explicit Counting(TableReport& r) { RefBase::report = &r; }
    ~Counting() { RefBase::report = before; }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
  } counting(report);
  int line = 3;
  for (const auto& [key, row] : tableInfo) {
    std::string failure = LoadGenericLineBySelf(_table, row, line);
    if (!failure.empty()) {
      report.Error([&] { return failure; });
      report.Error([&] {
        return name + "表第" + std::to_string(line) + "行解析错误 字段填写错误或是枚举不存在或是存在空行";
      });
    }
    line += 1;
  }
  report.Finish();
  eng::log::Info("LoadTable:<" + name + "> end !!! cnt:" + std::to_string(_table.size()));
  return true;
}

template <class K, class R>
std::string D2TableMgr::LoadGenericLineBySelf(RefMap<K, R>& _table, const RawRow& _value, int _line) {
  static_assert(std::is_base_of_v<RefBase, R>);
  auto row = std::make_shared<R>();
  auto it = _value.find(row->GetFirstKeyName());
  const std::string* keyText = it == _value.end() ? nullptr : &it->second;

  K key{};
  if constexpr (std::is_same_v<K, int>) {
    int v = 0;
    if (keyText && tabletext::ParseInt(tabletext::Trim(*keyText), v)) key = v;
  } else if constexpr (std::is_same_v<K, std::string>) {
    if (keyText) key = *keyText;
  } else if constexpr (RefEnum<K>) {
    std::string text = keyText ? *keyText : std::string();
    if (!TryParseRefEnum(text, key))
      return "Requested value '" + text + "' was not found in " + std::string(RefEnumInfo<K>::name);
  }

  try {
    row->LoadByLine(_value, _line);
  } catch (const std::exception& e) {
    row->ClearData();
    return e.what();
  } catch (...) {
    row->ClearData();
    return "unknown failure";
  }
  row->ClearData();
  _table.Set(key, std::move(row));
  return "";
}

}  // namespace tovrin
