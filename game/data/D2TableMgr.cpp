/*
 * Cuts tab-separated text into lines, takes the column names from the field line and turns each
 * later content line into a RawRow keyed by its first cell. LoadByTable then builds typed rows
 * from the result. A bad line is reported and skipped, but a missing header ends the parse with an
 * empty table. Every way out after parsing starts calls report.Finish().
 */
#include "game/data/D2TableMgr.h"

#include <vector>

namespace tovrin {

RawTable D2TableMgr::LoadTable(const std::string& name, const std::optional<std::string>& tableText, int fieldLine,
                               int contentLine) {
  if (!tableText) return RawTable();
  return LoadTableByText(name, *tableText, fieldLine, contentLine);
}

RawTable D2TableMgr::LoadTableByText(const std::string& tableName, const std::string& tableText, int fieldLine,
                                     int contentLine) {
  RawTable rows;
  TableReport report(tableName);
  std::string_view text = tableText;
  // A byte order mark from a spreadsheet export is encoding, not content.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  // Empty pieces (two LFs in a row) do not count as lines; a line holding only
  // white space (a lone CR) keeps its number and is skipped below.
  std::vector<std::string_view> pieces;
  for (std::string_view p : tabletext::Split(text, '\n'))
    if (!p.empty()) pieces.push_back(p);

  std::vector<std::string> fields;
  bool haveFields = false;
  size_t cellCount = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    std::string_view piece = pieces[i];
    // This comes before the field line test, so a field line of only white space leaves haveFields
    // false and the first content line ends the parse.
    if (tabletext::Trim(piece).empty()) continue;
    if (n == fieldLine) {
      std::vector<std::string_view> cells = tabletext::Split(piece, '\t');
      if (cells.empty()) {
        report.Error([&] { return "ParseTable fieldCnt <= 0, name:" + tableName; });
        report.Finish();
        return rows;
      }
      fields.clear();
      for (std::string_view c : cells) fields.push_back(tabletext::TrimCopy(c));
      haveFields = true;
      continue;
    }
    if (n < contentLine) continue;
    if (!haveFields) {
      report.Error([&] {
        return "ParseTable fieldCnt null(fieldLine: " + std::to_string(fieldLine) + "), name: " + tableName;
      });
      report.Finish();
      return rows;
    }
    std::vector<std::string_view> cells = tabletext::Split(piece, '\t');
    // With three columns, a line holding just "5" is skipped, while "5" and "A" make a row whose
    // third cell is empty. In a one-column table a single cell is a normal row. The test also
    // guarantees that cells[0] exists below.
    if (cells.size() <= 1 && cells.size() < fields.size()) {
      report.Error([&] { return "这是一个空行,表:" + tableName + " , 行:" + std::to_string(n); });
      continue;
    }
    // Checked before the row is built. With 50 columns, 2000 rows reach exactly 100000 cells and
    // are kept; the next one stops the parse. Rows later refused as duplicates count as well.
    if (cellCount + fields.size() > kMaxCells) {
      eng::log::Error("table " + tableName + " holds more than " + std::to_string(kMaxCells) +
                      " cells (columns x rows); lines from " + std::to_string(n) + " on are left out");
      break;
    }
    cellCount += fields.size();
    RawRow row;
    // A later column of the same name wins.
    for (size_t c = 0; c < fields.size(); ++c)
      row[fields[c]] = c < cells.size() ? tabletext::TrimCopy(cells[c]) : std::string();
    // The key is the untrimmed cell, although the row stores it trimmed, so "5" and "5 " are
    // different keys here.
    std::string key(cells[0]);
    if (!rows.Add(key, std::move(row)))
      report.Error([&] {
        return "ParseTable duplicate key, the first row is kept, name:" + tableName + ", key:" + key +
               ", line:" + std::to_string(n);
      });
  }
  report.Finish();
  return rows;
}

}  // namespace tovrin
