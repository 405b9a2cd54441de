#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/RawTable.h"
#include "game/data/RefEnum.h"
#include "game/data/TableReport.h"
#include "game/data/TableText.h"

namespace tovrin {

// Base of one typed table row. LoadByLine overrides read their fields from the
// current raw row with the cell readers; every bad cell is reported and read
// as a default, so one mistake never stops a table from loading.
class RefBase {
 public:
  virtual ~RefBase() = default;

  // The row's number as the loader counts it (3 for the first row); for reports.
  int line = 0;

  virtual std::string GetFirstKeyName() const { return "refbase"; }
  virtual void LoadByLine(const RawRow& _value, int _line);
  // The row class's name as reports show it.
  virtual std::string_view FullName() const { return "RefBase"; }

  void ClearData() { lineValue = nullptr; }

  // The cell text of a value the readers can convert, or nothing with a
  // report when it cannot. Supported: int, long long, float, bool,
  // std::string and the table enumerations; any other type gives nothing.
  template <class T>
  static std::optional<T> ParseValue(const std::string& _value);
  template <class T>
  static std::string_view TypeName();

 protected:
  // The row being read right now; set by LoadByLine, cleared by ClearData.
  static inline const RawRow* lineValue = nullptr;
  // The load the reports count against; none outside a table load (every
  // report is written then).
  static inline TableReport* report = nullptr;
  friend class D2TableMgr;

  int GetInt(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  bool GetBool(const std::string& key) const;
  std::string GetString(const std::string& key) const;
  template <RefEnum E>
  E GetEnum(const std::string& key) const;
  // The cell split at every ';'; a part that does not convert is reported and
  // leaves a default element in its place.
  template <class T>
  std::vector<T> GetList(const std::string& key) const;
  // The same on a given text with a given separator.
  template <class T>
  std::vector<T> GetList(const std::string& orgi, char separator) const;

 private:
  // The cell of the current row, or nullptr with the column report when the
  // header has no such column.
  const std::string* Cell(const std::string& key) const;
  void ColumnReport(const std::string& key, std::string_view text) const;
  // Builds and writes the text only when the load still shows reports.
  template <class MakeText>
  static void Report(MakeText&& make) {
    if (!report || report->Take()) eng::log::Error(make());
  }
};

template <class T>
std::string_view RefBase::TypeName() {
  if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, long long>) return "long";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (RefEnum<T>) return RefEnumInfo<T>::name;
  else return "unknown";
}

template <class T>
std::optional<T> RefBase::ParseValue(const std::string& _value) {
  if (_value.empty()) return T{};
  std::string_view v = tabletext::Trim(_value);
  auto fail = [&](std::string_view why, std::string_view more = {}) -> std::optional<T> {
    Report([&] {
      return "ParseValue type:" + std::string(TypeName<T>()) + ", value:" + _value + ", failed: " + std::string(why) +
             std::string(more);
    });
    return std::nullopt;
  };
  if constexpr (RefEnum<T>) {
    T out{};
    if (TryParseRefEnum(v, out)) return out;
    return fail("no such value of ", RefEnumInfo<T>::name);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::string(v);
  } else if constexpr (std::is_same_v<T, float>) {
    if (v.empty() || v == "0") return 0.0f;
    float out = 0;
    if (tabletext::ParseFloat(v, out)) return out;
    return fail("not a number");
  } else if constexpr (std::is_same_v<T, int>) {
    if (v.empty()) return 0;
    int out = 0;
    if (tabletext::ParseInt(v, out)) return out;
    return fail("not an integer");
  } else if constexpr (std::is_same_v<T, bool>) {
    bool out = false;
    if (tabletext::ParseBool(v, out)) return out;
    return fail("not true or false");
  } else if constexpr (std::is_same_v<T, long long>) {
    long long out = 0;
    if (tabletext::ParseInt64(v, out)) return out;
    return fail("not an integer");
  } else {
    return std::nullopt;
  }
}

template <RefEnum E>
E RefBase::GetEnum(const std::string& key) const {
  const std::string* cell = Cell(key);
  std::string text = cell ? *cell : std::string();
  if (cell && text.empty()) return E{};
  E out{};
  if (TryParseRefEnum(text, out)) return out;
  Report([&] {
    return "字段名" + key + ":填写错误 " + std::string(RefEnumInfo<E>::name) + "枚举不存在" + text + "这个值, 将返回一个默认值";
  });
  return E{};
}

template <class T>
std::vector<T> RefBase::GetList(const std::string& key) const {
  std::vector<T> out;
  const std::string* cell = Cell(key);
  if (!cell || cell->empty()) return out;
  for (std::string_view part : tabletext::Split(*cell, ';')) {
    std::optional<T> v = ParseValue<T>(std::string(part));
    if (!v) {
      ColumnReport(key, *cell);
      out.emplace_back();
    } else {
      out.push_back(std::move(*v));
    }
  }
  return out;
}

template <class T>
std::vector<T> RefBase::GetList(const std::string& orgi, char separator) const {
  std::vector<T> out;
  if (orgi.empty()) {
    Report([&] { return "原字符串" + orgi + "：为空"; });
    return out;
  }
  for (std::string_view part : tabletext::Split(orgi, separator)) {
    std::optional<T> v = ParseValue<T>(std::string(part));
    if (!v) {
      Report([&] { return "字符串转换失败,原字符串为" + orgi; });
      out.emplace_back();
    } else {
      out.push_back(std::move(*v));
    }
  }
  return out;
}

}  // namespace tovrin
