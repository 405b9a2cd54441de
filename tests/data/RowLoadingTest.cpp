/*
 * Follows table text through its two stages: LoadTableByText cuts it into raw rows keyed by the
 * first cell as written, and LoadByTable or LoadGenericLineBySelf turns these into typed rows
 * filed under converted keys. RefProbe lets a test decide what a row reads while it is being
 * loaded, and the skin table serves as a real row class. The error log is compared as closely as
 * the values, since bad cells are reported and replaced by defaults instead of stopping the load.
 * The last test covers the limit on how many reports one load prints.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefSkin.h"
#include "tests/data/DataTestEnv.h"
#include "tests/data/RefProbe.h"

using namespace tovrin;
using eng::log::Level;
using test::RefProbe;

namespace {

// The probe's reader and key name are static and would outlive the test. They are reset on the way
// out as well, because a reader may hold references to locals of the test that set it.
struct ProbeEnv : test::CleanGame {
  ProbeEnv() { RefProbe::ResetProbe(); }
  ~ProbeEnv() { RefProbe::ResetProbe(); }
};

// {1, 0, 3} gives "[1,0,3]" and an empty list gives "[]", so an empty list and a list of one zero
// stay apart.
std::string Join(const std::vector<int>& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
  return "[" + out + "]";
}

// The error lines of a capture, in order.
std::vector<std::string> Errors(const eng::log::Capture& log) {
  std::vector<std::string> out;
  for (const auto& l : log.lines())
    if (l.level == Level::Error) out.push_back(l.text);
  return out;
}

}  // namespace

TEST(CellReaders, ValuesDefaultsAndReports) {
  ProbeEnv env;
  using Read = std::function<std::string(RefProbe&)>;
  // Each reader turns its result into text, so cases of different types fit into one table and
  // share one comparison.
  const Read asInt = [](RefProbe& r) { return std::to_string(r.GetInt("C")); };
  const Read asFloat = [](RefProbe& r) { return std::to_string(r.GetFloat("C")); };
  const Read asBool = [](RefProbe& r) { return std::string(r.GetBool("C") ? "true" : "false"); };
  const Read asString = [](RefProbe& r) { return "'" + r.GetString("C") + "'"; };
  const Read asSkinType = [](RefProbe& r) { return std::to_string(static_cast<int>(r.GetEnum<SkinType>("C"))); };
  const Read asIntList = [](RefProbe& r) { return Join(r.GetList<int>("C")); };
  const Read asSplit = [](RefProbe& r) { return Join(r.GetList<int>(r.GetString("C"), ',')); };
  // The start of the report for column C in row 3, the row number the loop below passes in. The
  // text of the bad cell follows it, or nothing when the column is missing.
  const std::string column = "表\"RefProbe\"：第3行第C列数据填写错误: ";
  const std::string enumReport = "字段名C:填写错误 SkinType枚举不存在";

  // Three outcomes run through the cases. An empty cell gives the default, and only the split
  // reader reports it. A missing column gives the default with a report. A number must fill its
  // whole cell, so "12abc" gives 0 and not 12, yet a bad plain number is not reported, while a bad
  // list part, bool or enum is.
  struct Case {
    const char* name;
    std::optional<std::string> cell;  // nullopt: the header has no column C
    Read read;
    std::string value;
    std::vector<std::string> reports;
  } cases[] = {
      {"int", "42", asInt, "42", {}},
      {"int with sign", "+5", asInt, "5", {}},
      {"int not a number", "12abc", asInt, "0", {}},
      {"int out of range", "99999999999", asInt, "0", {}},
      {"int empty", "", asInt, "0", {}},
      {"int column missing", std::nullopt, asInt, "0", {column}},
      {"float", "1.5", asFloat, "1.500000", {}},
      {"float exponent", "-2e3", asFloat, "-2000.000000", {}},
      {"float not a number", "1.5x", asFloat, "0.000000", {}},
      {"bool any case", "TRUE", asBool, "true", {}},
      {"bool false", "False", asBool, "false", {}},
      {"bool bad", "yes", asBool, "false", {column + "yes"}},
      {"bool empty", "", asBool, "false", {}},
      {"string", "a b", asString, "'a b'", {}},
      {"string column missing", std::nullopt, asString, "''", {column}},
      {"enum lower case name", "player", asSkinType, "2", {}},
      {"enum number", "1", asSkinType, "1", {}},
      {"enum unknown name", "Wizard", asSkinType, "0", {enumReport + "Wizard这个值, 将返回一个默认值"}},
      {"enum number of no member", "7", asSkinType, "0", {enumReport + "7这个值, 将返回一个默认值"}},
      {"enum empty", "", asSkinType, "0", {}},
      {"enum column missing", std::nullopt, asSkinType, "0", {column, enumReport + "这个值, 将返回一个默认值"}},
      {"list", "1;2;3", asIntList, "[1,2,3]", {}},
      {"list with empty part", "1;;3", asIntList, "[1,0,3]", {}},
      {"list bad part", "1;x;3", asIntList, "[1,0,3]",
       {"ParseValue type:int, value:x, failed: not an integer", column + "1;x;3"}},
      {"list empty", "", asIntList, "[]", {}},
      {"split", "4,5", asSplit, "[4,5]", {}},
      {"split bad part", "4,x", asSplit, "[4,0]",
       {"ParseValue type:int, value:x, failed: not an integer", "字符串转换失败,原字符串为4,x"}},
      {"split empty", "", asSplit, "[]", {"原字符串：为空"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawRow row{{"Id", "1"}};
    // Leaving C out of the row is not the same as an empty cell: only the missing key counts as a
    // missing column.
    if (c.cell) row["C"] = *c.cell;
    // The reader runs inside LoadByLine, after the base class has been given the row, so the
    // getters have a row to read from.
    RefProbe::reader = [&](RefProbe& r) { r.text = c.read(r); };
    RefMap<int, RefProbe> table;
    eng::log::Capture log;
    // The empty result means the row did not fail. This holds for the bad cells too: they cost a
    // default and a report, not the row.
    EXPECT_EQ(D2TableMgr::LoadGenericLineBySelf(table, row, 3), "");
    ASSERT_NE(table.Find(1), nullptr);
    EXPECT_EQ(table.Find(1)->text, c.value);
    // The whole list is compared, so an extra report, a lacking one or a changed order fails the
    // case.
    EXPECT_EQ(Errors(log), c.reports);
  }
}

TEST(CellReaders, ParseValueByType) {
  ProbeEnv env;
  eng::log::Capture log;
  EXPECT_EQ(RefBase::ParseValue<std::string>(" a "), "a");
  EXPECT_EQ(RefBase::ParseValue<std::string>(""), "");
  EXPECT_EQ(RefBase::ParseValue<float>("0"), 0.0f);
  EXPECT_EQ(RefBase::ParseValue<float>(" 2.5 "), 2.5f);
  // Empty text counts as a value, 0, and not as a failed conversion, which would be nullopt as for
  // the bool "1" below.
  EXPECT_EQ(RefBase::ParseValue<int>(""), 0);
  EXPECT_EQ(RefBase::ParseValue<bool>("tRuE"), true);
  EXPECT_EQ(RefBase::ParseValue<long long>("8000000000"), 8000000000LL);
  EXPECT_EQ(RefBase::ParseValue<SkinType>("ITEM"), SkinType::Item);
  EXPECT_EQ(log.Count(Level::Error), 0);

  EXPECT_EQ(RefBase::ParseValue<bool>("1"), std::nullopt);
  EXPECT_TRUE(log.Has(Level::Error, "ParseValue type:bool, value:1, failed: not true or false"));
  EXPECT_EQ(RefBase::ParseValue<SkinType>("hat"), std::nullopt);
  EXPECT_TRUE(log.Has(Level::Error, "ParseValue type:SkinType, value:hat, failed: no such value of SkinType"));
  // A type the readers do not convert gives nothing, without a report.
  EXPECT_EQ(RefBase::ParseValue<double>("1.5"), std::nullopt);
  // Still the two reports from the bool and the enum above, so the double added none.
  EXPECT_EQ(log.Count(Level::Error), 2);
}

TEST(RowLoading, KeysLinesAndFailures) {
  ProbeEnv env;
  RefProbe::reader = [](RefProbe& r) {
    r.text = r.GetString("Name") + "@" + std::to_string(r.line);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // "boom". Here that is the row with key 9.
    if (r.text.rfind("boom", 0) == 0) throw std::runtime_error("boom failed");
  };
  // Letters in an int key read as 0, so the later such row replaces the
  // earlier; the blank line does not count in the row numbers.
  const std::string text =
      "free\nId\tName\n"
      "abc\tletters\n"
      "4\tfour\n"
      "\r\n"
      "xyz\tmore letters\n"
      "9\tboom\n"
      " 4 \tfour again\n";
  RefMap<int, RefProbe> table;
  eng::log::Capture log;
  RawTable raw = D2TableMgr::LoadTableByText("probe", text, 2, 3);
  // Raw keys are text, so "abc", "4", "xyz", "9" and " 4 " are five rows. As ints they become 0,
  // 4, 0, 9 and 4; with 9 failing, two keys are left.
  ASSERT_EQ(raw.size(), 5u);
  // One row throws, yet the load goes on with the row after it and still returns true.
  EXPECT_TRUE(D2TableMgr::LoadByTable(table, raw));

  // A throwing row leaves two lines: the exception's own text, then the table name with the row
  // number. Row 6 is right because the header is row 2 and the blank line is not counted.
  EXPECT_EQ(Errors(log), (std::vector<std::string>{
                             "boom failed",
                             "probe表第6行解析错误 字段填写错误或是枚举不存在或是存在空行",
                         }));
  EXPECT_TRUE(log.Has(Level::Info, "LoadTable:<probe> end !!! cnt:2"));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.Find(0)->text, "more letters@5");
  EXPECT_EQ(table.Find(4)->text, "four again@7");
  EXPECT_EQ(table.Find(9), nullptr);
  // Table order is the order keys were first filed.
  std::vector<int> order;
  for (const auto& [key, row] : table) order.push_back(key);
  // "abc" filed key 0 first. "xyz" replaced that row later but kept its place ahead of 4.
  EXPECT_EQ(order, (std::vector<int>{0, 4}));
  // No row is current once loading is over, also after a failure.
  EXPECT_EQ(RefProbe::Current(), nullptr);
}

TEST(RowLoading, MissingKeyColumnFilesUnderZero) {
  ProbeEnv env;
  // The table has no column of this name. Unlike a missing column read by a getter, a missing key
  // column is not reported, and the row lands under key 0.
  RefProbe::keyName = "Key";
  RefMap<int, RefProbe> table;
  eng::log::Capture log;
  D2TableMgr::LoadByTable(table, D2TableMgr::LoadTableByText("probe", "d\nId\n5\n", 2, 3));
  ASSERT_EQ(table.size(), 1u);
  EXPECT_NE(table.Find(0), nullptr);
  EXPECT_EQ(log.Count(Level::Error), 0);
}

TEST(RowLoading, SkinRowsAndGetRef) {
  test::CleanGame env;
  eng::log::Capture log;
  RawTable raw = D2TableMgr::LoadTableByText(
      "skin", "d\nSkinId\tSkinType\tUnLockType\tOtherID\n3001\tItem\tnone\t3101\n3101\tplayer\tGold\t0\n", 2, 3);
  D2TableMgr::LoadByTable(RefSkin::cacheMap(), raw);
  EXPECT_TRUE(log.Has(Level::Info, "LoadTable:<skin> end !!! cnt:2"));
  auto stick = RefSkin::GetRef(3001);
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->SkinType, SkinType::Item);
  EXPECT_EQ(stick->UnLockType, UnLockType::None);
  EXPECT_EQ(stick->OtherID, 3101);
  EXPECT_EQ(stick->line, 3);
  EXPECT_EQ(RefSkin::GetRef(3101)->SkinType, SkinType::Player);
  EXPECT_EQ(log.Count(Level::Error), 0);

  // An unknown key gives null and an error line, so code that looks up a key it is not sure of
  // leaves a report.
  EXPECT_EQ(RefSkin::GetRef(42), nullptr);
  EXPECT_TRUE(log.Has(Level::Error, "error RefSkin key:42"));

  // Loading again merges: same keys replaced, the rest kept.
  D2TableMgr::LoadByTable(RefSkin::cacheMap(),
                          D2TableMgr::LoadTableByText("skin", "d\nSkinId\tOtherID\n3001\t0\n", 2, 3));
  // The second text holds only 3001, so a count of 2 shows that 3101 survived the reload.
  EXPECT_EQ(RefSkin::cacheMap().size(), 2u);
  EXPECT_EQ(RefSkin::GetRef(3001)->OtherID, 0);
  // A reload files a new row object instead of writing into the old one, so a caller that keeps a
  // row across a reload goes on seeing the old values.
  EXPECT_EQ(stick->OtherID, 3101) << "a row already handed out stays as it was";
}

TEST(RowLoading, ALongTableShowsItsFirstReportsAndCountsTheRest) {
  test::CleanGame env;
  // 30 rows without the OtherID column and with a bad SkinType: two reports
  // a row, 60 in all. Every row still loads, with defaults where it must.
  std::string text = "d\nSkinId\tSkinType\tUnLockType\n";
  for (int i = 0; i < 30; ++i) text += std::to_string(3000 + i) + "\that\tnone\n";
  eng::log::Capture log;
  D2TableMgr::LoadByTable(RefSkin::cacheMap(), D2TableMgr::LoadTableByText("skin", text, 2, 3));

  std::vector<std::string> errors = Errors(log);
  // kShown reports and one summary line: 60 reports with 50 left out means 10 are shown.
  ASSERT_EQ(errors.size(), static_cast<size_t>(TableReport::kShown) + 1);
  EXPECT_EQ(errors[0], "字段名SkinType:填写错误 SkinType枚举不存在hat这个值, 将返回一个默认值");
  EXPECT_EQ(errors[1], "表\"RefSkin\"：第3行第OtherID列数据填写错误: ");
  // Each row gives its SkinType report first and its OtherID report second, so the tenth report is
  // the second one of the fifth row. Data starts at row 3, which makes that row 7.
  EXPECT_EQ(errors[TableReport::kShown - 1], "表\"RefSkin\"：第7行第OtherID列数据填写错误: ");
  EXPECT_EQ(errors.back(), "table skin: 50 more errors not shown (60 in all)");
  EXPECT_TRUE(log.Has(Level::Info, "LoadTable:<skin> end !!! cnt:30"));
  // Row 3029 is the last of the 30, far past the point where reports stop: the limit cuts the log,
  // not the loading.
  ASSERT_NE(RefSkin::GetRef(3029), nullptr);
  EXPECT_EQ(RefSkin::GetRef(3029)->SkinType, SkinType{});

  // The count starts again with each load, and a short one gives no summary;
  // the parser's own reports are held to the same limit.
  log.Clear();
  // Two columns are expected, so a line with a lone cell and no TAB is reported as empty. Three
  // such lines stay under the limit and give three reports without a summary.
  std::string blanks = "d\nA\tB\n";
  for (int i = 0; i < 3; ++i) blanks += "x\n";
  D2TableMgr::LoadTableByText("refdata/probe", blanks, 2, 3);
  EXPECT_EQ(Errors(log).size(), 3u);
  log.Clear();
  // The text keeps its first three bad lines, so there are 23 now: 10 shown and 13 counted in the
  // summary.
  for (int i = 0; i < 20; ++i) blanks += "x\n";
  D2TableMgr::LoadTableByText("refdata/probe", blanks, 2, 3);
  errors = Errors(log);
  ASSERT_EQ(errors.size(), static_cast<size_t>(TableReport::kShown) + 1);
  EXPECT_EQ(errors[0], "这是一个空行,表:refdata/probe , 行:3");
  EXPECT_EQ(errors.back(), "table refdata/probe: 13 more errors not shown (23 in all)");
}
