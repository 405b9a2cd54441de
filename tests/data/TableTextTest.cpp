#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/D2TableMgr.h"
#include "tests/data/DataTestEnv.h"

using namespace tovrin;
using eng::log::Level;

namespace {

std::string Crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// "key:cell,cell|key:cell..." in file order, columns in header order.
std::string Dump(const RawTable& t, const std::vector<std::string>& columns) {
  std::string out;
  for (const auto& [key, row] : t) {
    if (!out.empty()) out += "|";
    out += key + ":";
    for (size_t i = 0; i < columns.size(); ++i) {
      auto it = row.find(columns[i]);
      out += (i ? "," : "") + (it == row.end() ? std::string("<none>") : it->second);
    }
  }
  return out;
}

}  // namespace

TEST(TableText, LineEndsAndBlankLines) {
  test::CleanGame env;
  // A blank line between rows, and a lone cell after them whose report shows
  // the line number it got: LF drops the blank line, CR LF keeps its number.
  const std::string lf = "free text\nId\tName\n1\tone\n\n2\t two \nlonely\n";
  struct Case {
    const char* name;
    std::string text;
    const char* lonelyReport;
  } cases[] = {
      {"LF", lf, "这是一个空行,表:t , 行:5"},
      {"CRLF", Crlf(lf), "这是一个空行,表:t , 行:6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::log::Capture log;
    RawTable t = D2TableMgr::LoadTableByText("t", c.text, 2, 3);
    EXPECT_EQ(Dump(t, {"Id", "Name"}), "1:1,one|2:2,two");
    EXPECT_TRUE(log.Has(Level::Error, c.lonelyReport));
    EXPECT_EQ(log.Count(Level::Error), 1);
  }
}

TEST(TableText, ShortAndSingleCellLines) {
  test::CleanGame env;
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> columns;
    std::string rows;
    int reports;
  } cases[] = {
      // Missing cells read as "" without a report.
      {"fewer cells", "d\nId\tA\tB\n7\tx\n", {"Id", "A", "B"}, "7:7,x,", 0},
      // One cell and no TAB where two columns are expected: an empty line.
      {"one cell, two columns", "d\nId\tA\n7\n8\ty\n", {"Id", "A"}, "8:8,y", 1},
      // The same line is a row of a one-column table.
      {"one cell, one column", "d\nId\n7\n8\n", {"Id"}, "7:7|8:8", 0},
      // Cells past the header are ignored; a repeated column takes the later cell.
      {"extra cells, repeated column", "d\nId\tA\tA\n1\tfirst\tsecond\tspare\n", {"Id", "A"}, "1:1,second", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::log::Capture log;
    RawTable t = D2TableMgr::LoadTableByText("t", c.text, 2, 3);
    EXPECT_EQ(Dump(t, c.columns), c.rows);
    EXPECT_EQ(log.Count(Level::Error), c.reports);
  }
}

TEST(TableText, KeysAreTheFirstCellAsWrittenAndTheFirstRowWins) {
  test::CleanGame env;
  eng::log::Capture log;
  RawTable t = D2TableMgr::LoadTableByText("t", "d\nId\tA\n5\tfirst\n 5\tspaced\n5\tagain\n", 2, 3);
  // " 5" is another key than "5" (its cell still reads "5").
  EXPECT_EQ(Dump(t, {"Id", "A"}), "5:5,first| 5:5,spaced");
  ASSERT_EQ(log.Count(Level::Error), 1);
  const std::string& report = log.lines().back().text;
  EXPECT_NE(report.find("name:t"), std::string::npos) << report;
  EXPECT_NE(report.find("key:5"), std::string::npos) << report;
  EXPECT_NE(report.find("line:5"), std::string::npos) << report;
}

TEST(TableText, MissingHeader) {
  test::CleanGame env;
  struct Case {
    const char* name;
    std::string text;
    const char* report;  // nullptr: none
  } cases[] = {
      {"blank field line", "d\n \t \nId\tA\n1\tx\n", "ParseTable fieldCnt null(fieldLine: 2), name: t"},
      {"one line only", "d\n", nullptr},
      {"empty text", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::log::Capture log;
    RawTable t = D2TableMgr::LoadTableByText("t", c.text, 2, 3);
    EXPECT_TRUE(t.empty());
    if (c.report)
      EXPECT_TRUE(log.Has(Level::Error, c.report));
    else
      EXPECT_EQ(log.Count(Level::Error), 0);
  }
  eng::log::Capture log;
  EXPECT_TRUE(D2TableMgr::LoadTable("t", std::nullopt, 2, 3).empty());
  EXPECT_EQ(log.Count(Level::Error), 0);
}

TEST(TableText, ATableOfTooManyCellsIsCutWithOneLine) {
  test::CleanGame env;
  // 1000 columns over 101 two-cell lines would be 101,000 cells: the lines
  // that fit are read, the rest left out.
  std::string text = "d\n";
  for (int c = 0; c < 1000; ++c) text += (c ? "\tc" : "c") + std::to_string(c);
  text += "\n";
  for (int r = 0; r < 101; ++r) text += std::to_string(r) + "\tx\n";
  eng::log::Capture log;
  RawTable t = D2TableMgr::LoadTableByText("refdata/wide", text, 2, 3);
  ASSERT_EQ(t.size(), D2TableMgr::kMaxCells / 1000);
  EXPECT_EQ(t.Find("99")->at("c1"), "x");
  EXPECT_EQ(t.Find("99")->at("c999"), "");
  EXPECT_EQ(t.Find("100"), nullptr);
  EXPECT_TRUE(log.Has(Level::Error,
                      "table refdata/wide holds more than 100000 cells (columns x rows); lines from 103 on are left out"));
  EXPECT_EQ(log.Count(Level::Error), 1);
}
